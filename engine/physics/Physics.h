#pragma once
// Physics: colliders, trigger volumes and ray casts over the objects of a scene.
//
//   1. World volumes     ColliderVolume, Overlap, IntersectRay                            a collider's shape where it stands
//   2. Colliders         Collider (base), BoxCollider, SphereCollider, CapsuleCollider     built-in components
//   3. Ray casts         RaycastHit, TriggerQuery, Raycast(scene, ...)                     first hit along a ray
//   4. The world         PhysicsWorld                                                       one per scene: Step, Raycast, Colliders
//   5. Installation      RegisterPhysicsComponents, InstallPhysics                          components and the frame step
//
// How the world behaves (what game code can rely on):
// - There are no rigid bodies. Objects move only when code writes their positions; the physics phase
//   reads every collider where its object stands at that moment.
// - A collider's layer is its object's layer (0..31; any other layer is in no mask). Layers filter ray
//   casts, and decide which pairs of colliders the world looks at: every two layers meet until
//   SetLayersMeet says otherwise, and colliders of layers that do not meet never form a pair, nor are
//   they ever tested against each other (a layer outside 0..31 meets every layer).
// - A pair of colliders meets when their layers meet, at least one of them is a trigger and their
//   shapes overlap; touching counts. Two solid colliders never report anything. The colliders of one
//   object, and of an object and its own descendants, form one body and never meet each other. Two
//   colliders of one object inside another's volume give two entries, one per pair.
// - Once per frame, in the physics phase, the world compares this step's overlaps with the last step's
//   and reports the differences: first every exit, then every entry, each in the order of the pair's
//   colliders' registration (a collider registers when its component is created). For each pair, every
//   active, enabled component of the earlier-registered collider's object is called first, in attachment
//   order, then those of the other object; each receives the other object (tag, name, components).
//   A change that undoes itself between two steps (moved in and out, disabled and re-enabled) reports
//   nothing.
// - A change of an object's layer, or of which layers meet, counts from the next step, as a move
//   would: pairs whose layers no longer meet end there (exits as for a disabled volume), and
//   overlapping pairs whose layers have come to meet begin there (entries).
// - A volume is on while its component is enabled and its object active. Disabling the component,
//   deactivating its object or destroying either ends the pair's overlap: the exits follow at the next
//   physics step, delivered only to components that are active and enabled then; nothing is ever called
//   on a destroyed or inactive component. A deactivated object is handed over as itself. In place of a
//   destroyed object the other side receives a detached, inactive record of it: its name, tag, layer and
//   last placement, no components, no parent (references to the destroyed object itself read as empty).
// - Handlers may move objects, switch volumes and make or destroy objects; the next step reports what
//   follows (calling Step from a handler is refused). An entry whose either side an earlier handler of
//   the same step has switched off is not delivered, nor its second half when the first half's handlers
//   switched the other side off; no exit follows an entry that was never delivered. Components attached
//   by a handler hear from the next report on.
// - Ray casts see the colliders where the last physics step found them (colliders created since are
//   seen where they stand now), filtered by their state at the moment of the cast. A ray that starts
//   inside a collider does not hit that collider. Triggers are hit unless the cast ignores them.
//
// Shapes: boxes rotate with their object (oriented boxes); sizes scale with the object's world scale
// (a sphere by the largest axis scale, a capsule's radius by the larger of its two cross axes). Negative
// sizes count as zero.

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/ClassDesc.h"
#include "engine/core/Component.h"
#include "engine/core/FramePhases.h"
#include "engine/core/Geometry.h"
#include "engine/core/Math.h"
#include "engine/core/SceneService.h"
#include "engine/core/ComponentRegistry.h"

namespace engine {

class CellGrid;
class PhysicsWorld;
class Scene;

inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

// ---- 1. World volumes -----------------------------------------------------------------------------

enum class ColliderShape : std::uint8_t { Box, Sphere, Capsule };

// A collider's shape placed in the world. Spheres and capsules are "round": every point within
// `radius` of the segment from segmentA to segmentB (a sphere's segment is one point).
struct ColliderVolume {
    ColliderShape shape = ColliderShape::Sphere;
    Vec3 center;                                              // world centre
    Vec3 axes[3] = {Vec3::Right(), Vec3::Up(), Vec3::Forward()};  // box: its own x, y, z axes in the world (unit)
    Vec3 halfExtents;                                         // box: half its size along its axes
    float radius = 0;                                         // sphere, capsule
    Vec3 segmentA, segmentB;                                  // sphere, capsule: ends of the core segment

    [[nodiscard]] Bounds WorldBounds() const;                 // the axis-aligned box around it
    friend bool operator==(const ColliderVolume&, const ColliderVolume&) = default;
};

[[nodiscard]] bool Overlap(const ColliderVolume& a, const ColliderVolume& b);  // touching counts
// Distance along a unit-length ray to where it enters the volume, if within maxDistance; false for a
// ray that starts inside. `normal` is the surface's outward direction there.
[[nodiscard]] bool IntersectRay(const ColliderVolume& volume, const Ray& ray, float maxDistance, float& distance,
                                Vec3& normal);

// ---- 2. Colliders ----------------------------------------------------------------------------------

class Collider : public Component {
public:
    static const ClassDesc& Desc();
    const ClassDesc& GetDesc() const override { return Desc(); }

    bool IsTrigger = false;  // a volume that reports entries and exits; solid otherwise
    Vec3 Center{};           // offset from the object's origin, in its local space

    [[nodiscard]] virtual ColliderShape Shape() const noexcept = 0;
    [[nodiscard]] ColliderVolume Volume() const;             // where its object stands now
    [[nodiscard]] int Layer() const noexcept;                // its object's layer
    [[nodiscard]] PhysicsWorld* World() const noexcept { return _world; }  // while registered

    // Registration with the scene's world; not overridable, so that no collider is ever left out.
    void OnCreation() final;
    void OnDestruction() final;

protected:
    // The volume for an object at world position p, rotation q (unit) and world scale s.
    [[nodiscard]] virtual ColliderVolume Place(Vec3 p, Quat q, Vec3 s) const = 0;

private:
    friend class PhysicsWorld;
    PhysicsWorld* _world = nullptr;
    std::uint32_t _slot = 0;
};

class BoxCollider : public Collider {
public:
    static const ClassDesc& Desc();
    const ClassDesc& GetDesc() const override { return Desc(); }
    Vec3 Size{1, 1, 1};  // full size along the object's own axes, before its scale
    [[nodiscard]] ColliderShape Shape() const noexcept override { return ColliderShape::Box; }

protected:
    [[nodiscard]] ColliderVolume Place(Vec3 p, Quat q, Vec3 s) const override;
};

class SphereCollider : public Collider {
public:
    static const ClassDesc& Desc();
    const ClassDesc& GetDesc() const override { return Desc(); }
    float Radius = 0.5f;
    [[nodiscard]] ColliderShape Shape() const noexcept override { return ColliderShape::Sphere; }

protected:
    [[nodiscard]] ColliderVolume Place(Vec3 p, Quat q, Vec3 s) const override;
};

class CapsuleCollider : public Collider {
public:
    static const ClassDesc& Desc();
    const ClassDesc& GetDesc() const override { return Desc(); }
    float Radius = 0.5f;
    float Height = 2;   // end to end, caps included; at least twice the radius in effect
    int Direction = 1;  // the local axis it lies along: 0 x, 1 y, 2 z (any other value: y)
    [[nodiscard]] ColliderShape Shape() const noexcept override { return ColliderShape::Capsule; }

protected:
    [[nodiscard]] ColliderVolume Place(Vec3 p, Quat q, Vec3 s) const override;
};

// ---- 3. Ray casts ----------------------------------------------------------------------------------

struct RaycastHit {
    Vec3 point;                 // where the ray enters the collider
    float distance = 0;         // from the ray's origin to the point
    Vec3 normal;                // the collider's outward surface direction at the point
    Ref<SceneObject> object;    // the collider's object
    Ref<Collider> collider;
};

enum class TriggerQuery : std::uint8_t { Include, Ignore };  // whether ray casts hit trigger volumes

// First hit of an active, enabled collider whose object's layer is in `layerMask` (bit n: layer n),
// within maxDistance of the origin (no limit by default). The direction need not be unit length; a zero
// (or non-finite) direction hits nothing. On a miss `hit` is cleared. A scene without colliders hits nothing.
[[nodiscard]] bool Raycast(Scene& scene, const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                           std::uint32_t layerMask = ~0u, TriggerQuery triggers = TriggerQuery::Include);

// ---- 4. The world ----------------------------------------------------------------------------------

// The colliders of one scene, the overlaps of its trigger volumes and a uniform grid over the x-z plane
// that keeps both the step and ray casts near-linear in the number of colliders. A scene service: made
// by the scene's first collider, ended with the scene after every destruction step. It refers to
// colliders only while they are registered, and to objects only through them and weak references.
class PhysicsWorld : public SceneService {
public:
    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld() override;

    [[nodiscard]] static PhysicsWorld& Of(Scene& scene);         // the scene's world, made on first use
    [[nodiscard]] static PhysicsWorld* Find(const Scene& scene);  // the scene's world, or nullptr

    void Step();  // the physics phase: overlaps updated, exits then entries delivered
    [[nodiscard]] bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                               std::uint32_t layerMask = ~0u, TriggerQuery triggers = TriggerQuery::Include);

    [[nodiscard]] std::vector<Ref<Collider>> Colliders() const;  // registered ones, active or not, in registration order
    [[nodiscard]] std::size_t ColliderCount() const noexcept { return _registered; }
    [[nodiscard]] std::size_t ContactCount() const noexcept { return _contacts.size(); }  // overlapping pairs as of the last step

    // Whether colliders of layers a and b (each 0..31; the same layer twice for pairs within one layer)
    // form pairs; every two layers do at first. Takes effect at the next step. A layer outside 0..31 is
    // refused with std::out_of_range.
    void SetLayersMeet(int a, int b, bool meet);
    [[nodiscard]] bool LayersMeet(int a, int b) const noexcept;  // any layer; one outside 0..31 meets all

private:
    friend class Collider;
    void Register(Collider& collider);
    void Unregister(Collider& collider);
    [[nodiscard]] SceneObject* ObjectOf(std::uint32_t slot) const;  // for exits: the object, or its departed record

    struct Body;
    struct Near;
    struct Contact {
        std::uint64_t key;      // registration serials of the pair, earlier one in the high half
        std::uint32_t a, b;     // body slots: a registered before b
        bool reported;          // its entry has been delivered
    };
    struct Exit {
        SceneObject* a;
        SceneObject* b;
    };

    static void Prefetch(const Body& body);
    void RefreshBodies();
    void FindContacts();
    void CompareContacts();
    void Deliver();
    void TestCandidate(std::uint32_t self, std::uint32_t other);
    void OrderByCell(std::vector<std::uint32_t>& slots);
    static void SortByKey(std::vector<Contact>& contacts, std::vector<Contact>& scratch, std::uint32_t serials);
    [[nodiscard]] static bool Related(const SceneObject& a, const SceneObject& b);
    [[nodiscard]] bool TryHit(std::uint32_t slot, const ColliderVolume& volume, const Ray& ray, float maxDistance,
                              std::uint32_t layerMask, TriggerQuery triggers, float& best, Vec3& normal) const;

    std::vector<Body> _bodies;             // by slot; slots of destroyed colliders are reused after a step
    std::vector<Near> _near;               // by slot: bounds and state, for the pair search
    std::vector<std::uint32_t> _freeSlots;
    std::vector<std::uint32_t> _pending;   // registered since the grid was built
    std::vector<std::uint32_t> _dying;     // unregistered, freed at the end of the step
    std::vector<std::uint32_t> _changed;   // live and changed in this step: their pairs are searched again
    std::vector<std::uint32_t> _unsettled; // not in the grid's resting table
    std::vector<Contact> _contacts, _kept, _found, _next, _sortScratch;
    std::vector<std::pair<std::int32_t, std::int32_t>> _cellKeys;  // scratch of OrderByCell
    std::vector<std::uint32_t> _cellCount, _slotScratch;
    std::vector<Exit> _exits;
    std::vector<std::uint32_t> _entries;   // indices into _contacts
    std::unique_ptr<CellGrid> _grid;
    std::array<std::uint64_t, 33> _meets{};  // by layer band (32: every layer outside 0..31): the bands it meets
    bool _meetingChanged = false;          // since the last step
    std::uint32_t _nextSerial = 1;
    std::size_t _registered = 0;
    std::size_t _restingCount = 0;         // colliders in the grid's resting table at its last rebuild
    std::size_t _restingStale = 0;         // ... that have moved, changed or gone since
    bool _stepping = false;
};

// ---- 5. Installation -------------------------------------------------------------------------------

void RegisterPhysicsComponents(ComponentRegistry& registry);  // BoxCollider, SphereCollider, CapsuleCollider
// Registers the colliders and joins the Physics phase ("physics"): each frame, the scene's world steps.
void InstallPhysics(FramePhases& phases, ComponentRegistry& registry);

}  // namespace engine
