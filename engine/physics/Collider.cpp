/*
 * Turns collider components into world-space volumes and connects them to the scene's physics
 * world. Volume reads the object's transform, makes the rotation unit length and passes position,
 * rotation and scale to the shape's Place, which returns a finished ColliderVolume for the overlap
 * and ray tests. Creation and destruction hooks add and remove each collider from the world, and
 * the free functions at the end register the component types, step the world each frame and
 * forward ray casts to it.
 */
#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/physics/Physics.h"

namespace engine {
namespace {

// NaN fails the comparison too, so it becomes 0 like a negative size.
[[nodiscard]] float NonNegative(float v) { return v > 0 ? v : 0.0f; }
[[nodiscard]] float Abs(float v) { return v < 0 ? -v : v; }

// Centre of the collider: its offset in the object's local space, scaled and turned with the object.
[[nodiscard]] Vec3 PlaceCenter(Vec3 offset, Vec3 p, Quat q, Vec3 s) {
    // Scale comes first, then rotation, then translation: offset (1,0,0) at scale 2 with no
    // rotation lands 2 units along x from p. A zero offset skips that work.
    return offset == Vec3::Zero() ? p : p + q * Scale(s, offset);
}

}  // namespace

const ClassDesc& Collider::Desc() {
    static const ClassDesc desc = ClassDesc::Of<Collider, Component>("Collider")
                                      .Builtin()
                                      .Field("IsTrigger", &Collider::IsTrigger)
                                      .Field("Center", &Collider::Center);
    return desc;
}

const ClassDesc& BoxCollider::Desc() {
    static const ClassDesc desc = ClassDesc::Of<BoxCollider, Collider>("BoxCollider").Field("Size", &BoxCollider::Size);
    return desc;
}

const ClassDesc& SphereCollider::Desc() {
    static const ClassDesc desc =
        ClassDesc::Of<SphereCollider, Collider>("SphereCollider").Field("Radius", &SphereCollider::Radius);
    return desc;
}

const ClassDesc& CapsuleCollider::Desc() {
    static const ClassDesc desc = ClassDesc::Of<CapsuleCollider, Collider>("CapsuleCollider")
                                      .Field("Radius", &CapsuleCollider::Radius)
                                      .Field("Height", &CapsuleCollider::Height)
                                      .Field("Direction", &CapsuleCollider::Direction);
    return desc;
}

int Collider::Layer() const noexcept { return Owner().Layer(); }

ColliderVolume Collider::Volume() const {
    const Transform& t = GetTransform();
    // Without a parent, local values are already world values, so they are read directly.
    const bool root = t.Parent() == nullptr;
    const Vec3 p = root ? t.LocalPosition() : t.Position();
    const Quat rotation = root ? t.LocalRotation() : t.Rotation();
    // Authored rotations need not be unit length; most are, and are taken as they stand.
    const float n2 = rotation.x * rotation.x + rotation.y * rotation.y + rotation.z * rotation.z + rotation.w * rotation.w;
    // Place turns unit axes by q, so a longer quaternion would distort them. For example (0,0,0,2)
    // has n2 = 4 and becomes the identity.
    const Quat q = n2 > 0.999999f && n2 < 1.000001f ? rotation : rotation.Normalized();
    const Vec3 s = root ? t.LocalScale() : t.LossyScale();
    return Place(p, q, s);
}

void Collider::OnCreation() { PhysicsWorld::Of(GetScene()).Register(*this); }

void Collider::OnDestruction() {
    // _world is null unless the collider is registered.
    if (_world) _world->Unregister(*this);
}

// The volumes are built whole (every member given), which spares clearing them first: this runs for
// every collider in every step.
ColliderVolume BoxCollider::Place(Vec3 p, Quat q, Vec3 s) const {
    const Vec3 c = PlaceCenter(Center, p, q, s);
    // Abs keeps a mirrored scale from giving negative extents: size 2 at scale -3 gives a half
    // extent of 3.
    const Vec3 half{NonNegative(Size.x) * Abs(s.x) * 0.5f, NonNegative(Size.y) * Abs(s.y) * 0.5f,
                    NonNegative(Size.z) * Abs(s.z) * 0.5f};
    if (q == Quat::Identity())
        return {ColliderShape::Box, c, {Vec3::Right(), Vec3::Up(), Vec3::Forward()}, half, 0.0f, c, c};
    return {ColliderShape::Box, c, {q * Vec3::Right(), q * Vec3::Up(), q * Vec3::Forward()}, half, 0.0f, c, c};
}

ColliderVolume SphereCollider::Place(Vec3 p, Quat q, Vec3 s) const {
    const Vec3 c = PlaceCenter(Center, p, q, s);
    // A sphere stays a sphere under uneven scale: radius 0.5 at scale (1,2,-3) gives 1.5.
    const float r = NonNegative(Radius) * std::max({Abs(s.x), Abs(s.y), Abs(s.z)});
    return {ColliderShape::Sphere, c, {Vec3::Right(), Vec3::Up(), Vec3::Forward()}, Vec3{}, r, c, c};
}

ColliderVolume CapsuleCollider::Place(Vec3 p, Quat q, Vec3 s) const {
    const int axis = Direction == 0 || Direction == 2 ? Direction : 1;
    const Vec3 local = axis == 0 ? Vec3::Right() : (axis == 1 ? Vec3::Up() : Vec3::Forward());
    const float along = axis == 0 ? Abs(s.x) : (axis == 1 ? Abs(s.y) : Abs(s.z));
    const float across = axis == 0 ? std::max(Abs(s.y), Abs(s.z))
                                   : (axis == 1 ? std::max(Abs(s.x), Abs(s.z)) : std::max(Abs(s.x), Abs(s.y)));
    const Vec3 c = PlaceCenter(Center, p, q, s);
    const float r = NonNegative(Radius) * across;
    // Height includes the caps, so the radius comes off each half: height 2 and radius 0.5 at
    // scale 1 leave 0.5. A height below twice the radius gives 0, and the capsule acts as a
    // sphere.
    const float half = std::max(0.0f, NonNegative(Height) * along * 0.5f - r);
    const Vec3 dir = q == Quat::Identity() ? local : q * local;
    return {ColliderShape::Capsule, c, {Vec3::Right(), Vec3::Up(), Vec3::Forward()}, Vec3{}, r, c - dir * half,
            c + dir * half};
}

void RegisterPhysicsComponents(ComponentRegistry& registry) {
    registry.Add(BoxCollider::Desc());
    registry.Add(SphereCollider::Desc());
    registry.Add(CapsuleCollider::Desc());
}

void InstallPhysics(FramePhases& phases, ComponentRegistry& registry) {
    RegisterPhysicsComponents(registry);
    phases.Join(FramePhase::Physics, "physics", [](Scene& scene) {
        // Find creates nothing, so a scene without colliders has no world to step.
        if (PhysicsWorld* world = PhysicsWorld::Find(scene)) world->Step();
    }).Release();
}

bool Raycast(Scene& scene, const Ray& ray, RaycastHit& hit, float maxDistance, std::uint32_t layerMask,
             TriggerQuery triggers) {
    if (PhysicsWorld* world = PhysicsWorld::Find(scene))
        return world->Raycast(ray, hit, maxDistance, layerMask, triggers);
    // Clears any result left from an earlier cast, as a miss must.
    hit = {};
    return false;
}

}  // namespace engine
