#pragma once
// Navigation: the walkable ground of a scene, planned paths over it, and the agents that walk them.
//
// Contents
//   1. Paths and geometry (pure, no scene)   NavPath, WalkableArea, ObstacleFootprint, NavigationGeometry
//   2. Components                            NavigationSurface, NavigationObstacle, PathPlanner, NavigationAgent
//   3. The per-scene world                   NavigationWorld, CollectWalkableAreas, CollectFootprints
//   4. Installation                          RegisterNavigationComponents, InstallNavigation
//
// How it works. Everything happens on the x–z plane at the height of the walkable ground.
//   - The geometry is a fine grid over the walkable rectangles: a cell is walkable when it lies
//     inside the ground and no obstacle footprint comes nearer to it than the clearance (an agent's
//     radius; square round a box's corners). Walkable cells are merged into rectangles;
//     neighbouring rectangles meet at portals.
//     One geometry is built per clearance in use, from the footprints as they stand at the time.
//   - A path is the shortest way through the rectangles: a search from the start over the points
//     the way may turn at (corners of blocked ground), each with the part of a portal it sees
//     straight ahead, by the length so far plus the least still to go. Paths hug obstacles at
//     exactly the clearance, never closer; open ground gives a straight line.
//   - A goal inside an obstacle or off the ground, or cut off from the start, gives a path to the
//     nearest point that can be reached instead, with `found` false.
//   - Agents walk their latest path in the frame phase Frame, after the components' per-frame steps
//     (a path asked for there is walked the same frame), all of them at once in the order they
//     became active; neighbours that overlap are pushed apart in that order, and no step or push
//     carries an agent onto ground it may not walk. An agent that walks into one already standing at
//     the same end stops too, so a crowd sent to one point gathers round it.
//   - A scene plans at most kPlansPerFrame paths between two walks of its agents; requests beyond
//     that wait in a queue and are served first thing at the next walks, in the order they came.
//   - The geometry is built at the first plan or agent step of a scene, and again after a surface
//     or an obstacle is switched on or off; obstacles that move are not followed.
// Only + - * / and sqrt reach positions, in a fixed order: runs are identical natively and on the web.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/ClassDesc.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneService.h"

namespace engine {

class ComponentRegistry;
class FramePhases;
class Scene;
struct ColliderVolume;

// ---------------------------------------------------------------------------------------------
// 1. Paths and geometry
// ---------------------------------------------------------------------------------------------

// A planned path: its corners from the start to the end, at the height of the ground.
struct NavPath {
    std::vector<Vec3> corners;  // the start first, the end last; empty when nothing could be planned
    bool found = false;         // true: it ends at the goal; false: at the nearest reachable point, or no path
};

// A walkable rectangle on the x–z plane. Points on the plane are Vec2 {x, z}.
struct WalkableArea {
    Vec2 center;            // {x, z}
    Vec2 halfSize{50, 50};  // half its extent along its own x and z axes
    Vec2 axis{1, 0};        // its own x axis on the plane, unit length
    float height = 0;       // y of the ground
};

// The outline of an obstacle on the x–z plane.
struct ObstacleFootprint {
    enum class Shape : std::uint8_t { Box, Circle };
    Shape shape = Shape::Box;
    Vec2 center;          // {x, z}
    Vec2 halfSize;        // Box: half its extent along its own axes
    Vec2 axis{1, 0};      // Box: its own x axis, unit length
    float radius = 0;     // Circle

    [[nodiscard]] static ObstacleFootprint Box(Vec2 center, Vec2 halfSize, Vec2 axis = {1, 0});
    [[nodiscard]] static ObstacleFootprint Circle(Vec2 center, float radius);
};

// The walkable ground for one clearance, and the planner over it. Queries share scratch space:
// one thread at a time.
class NavigationGeometry {
public:
    static constexpr float kDefaultCellSize = 0.25f;

    // Builds from the ground and the obstacles; `clearance` is how near an agent's centre may come
    // to an obstacle or to the edge of the ground. A grid that would pass 16 million cells is made
    // coarser (and says so in the log).
    void Build(std::span<const WalkableArea> areas, std::span<const ObstacleFootprint> obstacles, float clearance,
               float cellSize = kDefaultCellSize);

    [[nodiscard]] bool Empty() const noexcept { return _rects.empty(); }  // no walkable ground at all
    [[nodiscard]] float Clearance() const noexcept { return _clearance; }
    [[nodiscard]] float CellSize() const noexcept { return _cell; }
    [[nodiscard]] float GroundHeight() const noexcept { return _height; }
    [[nodiscard]] int RegionCount() const noexcept { return static_cast<int>(_rects.size()); }  // merged rectangles

    // Queries on the x–z plane (y is ignored)
    [[nodiscard]] bool IsWalkable(Vec3 point) const;                  // on walkable ground (its edge included)
    [[nodiscard]] int RegionAt(Vec3 point, int hint = -1) const;      // its rectangle (-1: none); tries `hint` first
    [[nodiscard]] int RegionAtXZ(Vec2 xz, int hint = -1) const;       // the same for the point {x, z}
    [[nodiscard]] bool NearestWalkable(Vec3 point, Vec3& out) const;  // false only when Empty()
    [[nodiscard]] bool IsClearLine(Vec3 from, Vec3 to) const;         // the whole segment on walkable ground
    void FindPath(Vec3 from, Vec3 to, NavPath& out) const;            // see "How it works"; reuses out's storage

private:
    struct Rect {
        int x0, z0, x1, z1;  // cells [x0, x1) × [z0, z1)
        int firstLink, linkCount;
        int sideEnd[4];  // where the links leaving by each side end (links go side by side, along each in order)
    };
    struct Link {
        int from, to;
        std::uint8_t side;  // the side of the rectangle it leaves by: 0 +x, 1 −x, 2 +z, 3 −z
        Vec2 a, b;          // the portal, a below b along the side
        int cornerA = -1, cornerB = -1;  // its ends' numbers as corners of blocked ground (-1: open all round)
    };

    [[nodiscard]] int Locate(Vec2 p) const;
    [[nodiscard]] bool Nearest(Vec2 p, Vec2& out, int& rect) const;
    [[nodiscard]] bool ClearLine(Vec2 a, Vec2 b, int startRect) const;
    [[nodiscard]] Vec2 RectMin(const Rect& r) const noexcept;
    [[nodiscard]] Vec2 RectMax(const Rect& r) const noexcept;
    void Rasterize(std::span<const WalkableArea> areas, std::span<const ObstacleFootprint> obstacles);
    void MergeRects();
    void LinkRects();
    int RectsAt(Vec2 p, int (&out)[4]) const;
    bool Search(int goalRect, Vec2 from, Vec2 to, std::vector<Vec2>& path) const;

    float _clearance = 0;
    float _cell = kDefaultCellSize;
    float _height = 0;
    Vec2 _origin;
    int _width = 0, _depth = 0;  // cells along x and along z
    std::vector<std::int32_t> _rectOf;  // per cell: its rectangle, or -1 where blocked
    std::vector<Rect> _rects;
    std::vector<Link> _links;
    std::vector<int> _piece;  // per rectangle: the piece of connected ground it belongs to
    std::vector<std::uint8_t> _spanX;  // scratch of the build: columns inside one area

    // Scratch of the queries
    struct Node {
        enum Kind : std::uint8_t { Turn, Wedge, Final };
        Kind kind = Turn;
        std::int8_t side = 0;    // Turn: goes on only to this side of the way in (1 left, -1 right, 0 all)
        Vec2 root;               // where the way last turned
        int rootCorner = -1;     // its number as a corner (-1: the start)
        float g = 0, f = 0;      // length up to the root; that plus the least still to go
        int parent = -1;         // the node it came from
        Vec2 from;               // Turn: the root before
        int via = -1;            // Wedge: the portal it sees through, and the part of it seen
        Vec2 left, right;
        int leftCorner = -1, rightCorner = -1;  // Wedge: those ends that are portal ends at corners
    };
    mutable std::vector<Node> _nodes;
    std::size_t _mostMade = 0;  // the most nodes one expansion makes
    mutable std::vector<std::uint64_t> _open, _later;  // estimate and node number, see Search
    struct Corner {
        Vec2 at;
        Vec2 blocked;        // the middle of its blocked cell
        bool single = true;  // one blocked cell (false: two, across from each other)
        int rects[4] = {-1, -1, -1, -1};  // the rectangles it is a corner of
        int rectCount = 0;
    };
    std::vector<Corner> _corners;  // the corners ways may turn at, numbered as the links' ends say
    mutable std::vector<float> _cornerG;  // per corner: the shortest way to it found by the search
    mutable std::vector<std::uint32_t> _cornerStamp;  // the search that wrote it
    mutable std::uint32_t _stamp = 0;
    mutable std::vector<Vec2> _points;
};

// ---------------------------------------------------------------------------------------------
// 2. Components
// ---------------------------------------------------------------------------------------------

// The walkable ground: a rectangle on the x–z plane centred on its object, turned with it about y
// and scaled with it. Several surfaces add up; the ground's height is the first one's.
class NavigationSurface : public Component {
public:
    static const ClassDesc& Desc();
    const ClassDesc& GetDesc() const override { return Desc(); }

    Vec3 Size{100, 0, 100};                              // full extent along x and z (y unused)
    float CellSize = NavigationGeometry::kDefaultCellSize;  // grid step; the finest of all surfaces is used

    void OnActivation() override;
    void OnDeactivation() override;
};

// Marks its object's solid colliders as obstacles (not its triggers, which only sense). Its own box
// (Size x and z above 0) is an obstacle too: Center is its offset and Size its full size in the
// object's space, scaled and turned with it.
class NavigationObstacle : public Component {
public:
    static const ClassDesc& Desc();
    const ClassDesc& GetDesc() const override { return Desc(); }

    Vec3 Center{};
    Vec3 Size{0, 0, 0};

    void OnActivation() override;
    void OnDeactivation() override;
};

class NavigationAgent;
class NavigationWorld;

// Plans paths for the agent on its object, with the agent's radius as clearance (0.5 without one).
class PathPlanner : public Component {
public:
    static const ClassDesc& Desc();
    const ClassDesc& GetDesc() const override { return Desc(); }

    // Plans at once, hands the path to the NavigationAgent on this object (it replaces the path the
    // agent follows), then calls onComplete with it, all before returning. The path passed is valid
    // during the call. A scene without a NavigationSurface plans straight lines (and warns once).
    // A scene plans at most NavigationWorld::kPlansPerFrame paths from one walk of its agents to
    // the next: a request beyond that waits its turn (first come, first served) and is planned,
    // handed over and called back just before the agents next walk; a newer request of the same
    // planner takes the place of its one still waiting.
    void StartPath(Vec3 from, Vec3 to, std::function<void(const NavPath&)> onComplete = {});
    [[nodiscard]] bool Waiting() const noexcept { return _waitingAt >= 0; }  // a request waits its turn

    // What was asked of it, for tools and tests: how many plans so far, and the goal of the latest.
    [[nodiscard]] std::uint64_t RequestCount() const noexcept { return _requests; }
    [[nodiscard]] Vec3 LastGoal() const noexcept { return _lastGoal; }  // zero before the first plan

private:
    friend class NavigationWorld;
    void PlanNow(Vec3 from, Vec3 to, const std::function<void(const NavPath&)>& onComplete);

    NavPath _path;   // kept between plans, so that planning reuses its storage
    Ref<NavigationAgent> _agent;   // the agent on its object, as last looked up
    std::int64_t _waitingAt = -1;  // the place of its waiting request in its world's queue
    std::uint64_t _requests = 0;
    Vec3 _lastGoal{};
    int _depth = 0;  // StartPath calls in progress (a callback may plan again)
};

// Walks the latest path handed to it: speeds up and brakes by at most MaxAcceleration, never faster
// than MaxSpeed (lowering it takes effect at once), turns at corners at once, brakes to a stop at the
// end. With CanMove false it stands where it is and keeps its path. Moves x and z of its object.
class NavigationAgent : public Component {
public:
    static const ClassDesc& Desc();
    const ClassDesc& GetDesc() const override { return Desc(); }

    NavigationAgent() = default;
    ~NavigationAgent() override;  // one destroyed while still listed leaves its world's list

    float MaxSpeed = 3.5f;        // units per second
    float MaxAcceleration = 8;    // units per second², speeding up and braking
    bool CanMove = true;          // false: stands, keeps its path
    float Radius = 0.5f;          // clearance from obstacles, and its size among other agents
    bool UpdateRotation = true;   // turns its object about y to face the way it walks, each frame it walks

    [[nodiscard]] Vec3 Velocity() const noexcept { return _velocity; }  // along its path this frame (pushes aside)
    [[nodiscard]] float Speed() const noexcept { return _speed; }
    [[nodiscard]] bool HasPath() const noexcept { return !_corners.empty(); }
    [[nodiscard]] bool ReachedEnd() const noexcept { return _reachedEnd; }  // stopped at its path's end
    [[nodiscard]] const std::vector<Vec3>& Corners() const noexcept { return _corners; }
    [[nodiscard]] int NextCorner() const noexcept { return _next; }  // the index it walks toward
    void SetPath(const NavPath& path);  // replaces the path; keeps the current speed
    void ResetPath();                   // no path: stands where it is

    void OnActivation() override;
    void OnDeactivation() override;

private:
    friend class NavigationWorld;
    // One frame along the path from `at`, on the x–z plane; returns the new point.
    Vec2 Advance(Vec2 at, float dt);
    // It walked into an agent headed for the same spot that stands there (or both are within reach of it).
    void StopInCrowd();

    // Keeps the corner at _next, its length to the end and the last corner at hand: the path's own
    // storage lies elsewhere on the heap, a cache miss for every agent every frame.
    void Toward(int next);

    // What a frame's walk reads comes first, so that it lies on as few cache lines as it can.
    std::vector<Vec3> _corners;
    Vec3 _corner{};                 // _corners[_next], ...
    float _cornerRemaining = 0;     // ... _remaining[_next]
    Vec3 _last{};                   // ... and _corners.back(), while there are corners
    int _next = 0;
    float _speed = 0;
    Vec3 _velocity{};
    bool _reachedEnd = false;
    int _region = -1;
    const NavigationGeometry* _geometry = nullptr;  // the one it last stood on, and its rectangle there
    std::vector<float> _remaining;  // path length from each corner to the end
    NavigationWorld* _world = nullptr;  // the world that lists it, and its place in the list
    int _worldSlot = -1;
};

// ---------------------------------------------------------------------------------------------
// 3. The per-scene world
// ---------------------------------------------------------------------------------------------

// The walkable ground of every clearance in use, and the agents of one scene. Built at the first
// plan or agent step of the scene, and again after a surface or obstacle comes or goes.
class NavigationWorld : public SceneService {
public:
    explicit NavigationWorld(Scene& scene) : _scene(&scene) {}
    ~NavigationWorld() override;  // agents still listed forget it

    [[nodiscard]] static NavigationWorld& Of(Scene& scene);          // the scene's world, made on first use
    [[nodiscard]] static NavigationWorld* Find(const Scene& scene);  // the scene's world, if it has one

    // The geometry for a clearance; nullptr when the scene has no NavigationSurface.
    [[nodiscard]] const NavigationGeometry* Geometry(float clearance);
    void Invalidate() noexcept;              // rebuilt at the next use
    void Plan(Vec3 from, Vec3 to, float clearance, NavPath& out);

    // Requests of the planners: as many at once as a frame affords, the rest in turn. A level's
    // characters ask for far fewer in any frame; thousands starting at once spread over frames.
    static constexpr int kPlansPerFrame = 256;
    [[nodiscard]] bool TakePlanTurn() noexcept;  // true: plan now (counted); false: queue it
    void Queue(PathPlanner& planner, Vec3 from, Vec3 to, std::function<void(const NavPath&)> onComplete);
    [[nodiscard]] int WaitingCount() const noexcept { return static_cast<int>(_queue.size()); }

    // Agents, in the order they became active
    void Add(NavigationAgent& agent);        // at the end; once (an agent already in stays where it is)
    void Remove(NavigationAgent& agent);     // leaves a gap, closed at the next step: a scene torn down
                                             // agent by agent costs one pass, not one a removal
    [[nodiscard]] int AgentCount() const noexcept;
    void Step(float deltaTime);              // moves every agent one frame, then pushes neighbours apart

private:
    void Separate();
    void Rebuild();
    void CloseGaps();
    void ServeQueue();

    Scene* _scene;
    bool _dirty = true;
    bool _haveGround = false;
    bool _warnedNoGround = false;
    float _cellSize = NavigationGeometry::kDefaultCellSize;
    std::vector<WalkableArea> _areas;
    std::vector<ObstacleFootprint> _footprints;
    std::map<float, std::unique_ptr<NavigationGeometry>> _geometries;  // by clearance
    // Agents in the order they became active, and their transforms; a removed one leaves a gap
    // (nullptr) until CloseGaps. An agent destroyed while listed takes itself off (~NavigationAgent).
    struct Listed {
        NavigationAgent* agent;
        Transform* transform;
    };
    std::vector<Listed> _agents;
    int _gaps = 0;
    struct Request {
        Ref<PathPlanner> planner;
        Vec3 from, to;
        std::function<void(const NavPath&)> onComplete;
    };
    std::deque<Request> _queue;     // waiting requests, oldest first
    std::int64_t _queueFront = 0;   // the place of the oldest
    int _plansThisFrame = 0;        // planned since the agents last walked

    // Scratch of the step. What the walk hands on to the write-back, in the order of _agents ...
    struct Mover {
        NavigationAgent* agent;
        Transform* transform;
        const NavigationGeometry* geometry;
        const NavigationGeometry* geometryWas;  // the agent's _geometry and _region when the walk read it
        int regionWas;
        Vec2 before, at;
        Vec2 velocity;    // x and z of the agent's velocity after its walk
        bool turns;       // UpdateRotation
    };
    // ... and what the separation reads and writes, kept apart so that a pair's test touches 32
    // bytes an agent: the agent's point and its path's end as the walk left them.
    struct Near {
        Vec2 at;
        Vec2 end;  // the path's last corner on the x-z plane
        float radius;
        int index;  // in _agents
        bool mobile;
        bool reachedEnd;
        bool hasPath;
    };
    [[nodiscard]] static bool Arriving(const Near& walker, const Near& stander);
    std::vector<Mover> _movers;
    std::vector<Near> _byAgent;  // in the order of _agents
    // The separation's grid: each agent's cell, and where each cell's agents start in _cellAgents
    // (and end where the next cell's start).
    struct CellAt {
        int x, z;
    };
    std::vector<CellAt> _agentCell;
    std::vector<int> _cellStart, _cellFill, _cellAgents;
};

// What the world is built from: the walkable rectangles of the active, enabled NavigationSurfaces,
// and the footprints of the active, enabled NavigationObstacles: the enabled solid colliders of
// their objects (whatever their height) and their own boxes.
[[nodiscard]] std::vector<WalkableArea> CollectWalkableAreas(Scene& scene, float* finestCell = nullptr);
[[nodiscard]] std::vector<ObstacleFootprint> CollectFootprints(Scene& scene);
// The outline seen from above of a collider where it stands, added to `out`.
void AppendFootprint(const ColliderVolume& volume, std::vector<ObstacleFootprint>& out);

// ---------------------------------------------------------------------------------------------
// 4. Installation
// ---------------------------------------------------------------------------------------------

void RegisterNavigationComponents(ComponentRegistry& registry);       // the four components
void InstallNavigation(FramePhases& phases, ComponentRegistry& registry);  // them, and the phase Frame where agents walk

}  // namespace engine
