#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/Log.h"
#include "engine/core/Prefetch.h"
#include "engine/core/Scene.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/Physics.h"

namespace engine {

namespace {

// The object's own x axis on the x–z plane.
[[nodiscard]] Vec2 AxisOf(const Transform& t) {
    const Vec3 r = t.Right();
    const float len = std::sqrt(r.x * r.x + r.z * r.z);
    return len > 1e-6f ? Vec2{r.x / len, r.z / len} : Vec2{1, 0};
}

// Two agents on one point part along a direction of their own, the same in every run.
[[nodiscard]] Vec2 PartingDirection(int i, int j) {
    constexpr float d = 0.70710678f;
    static constexpr Vec2 table[8] = {{1, 0}, {d, d}, {0, 1}, {-d, d}, {-1, 0}, {-d, -d}, {0, -1}, {d, -d}};
    return table[static_cast<unsigned>(i * 3 + j * 5) % 8u];
}

}  // namespace

bool NavigationWorld::Arriving(const Near& walker, const Near& stander) {
    if (!walker.mobile || walker.reachedEnd || !walker.hasPath || !stander.hasPath) return false;
    const Vec2 a = walker.end, b = stander.end;
    const float dx = a.x - b.x, dz = a.y - b.y, reach = walker.radius + stander.radius;
    if (dx * dx + dz * dz >= reach * reach) return false;  // not headed for the same spot
    if (stander.reachedEnd) return true;
    // Two still pushing for one spot: the one already within its radius of it has arrived.
    const float ex = a.x - walker.at.x, ez = a.y - walker.at.y;
    return ex * ex + ez * ez <= walker.radius * walker.radius;
}

NavigationWorld& NavigationWorld::Of(Scene& scene) { return scene.Service<NavigationWorld>(); }
NavigationWorld* NavigationWorld::Find(const Scene& scene) { return scene.FindService<NavigationWorld>(); }

void NavigationWorld::Invalidate() noexcept { _dirty = true; }

void NavigationWorld::Rebuild() {
    _dirty = false;
    _cellSize = NavigationGeometry::kDefaultCellSize;
    _areas = CollectWalkableAreas(*_scene, &_cellSize);
    _footprints = CollectFootprints(*_scene);
    _geometries.clear();
    _haveGround = !_areas.empty();
}

const NavigationGeometry* NavigationWorld::Geometry(float clearance) {
    if (_dirty) Rebuild();
    if (!_haveGround) return nullptr;
    if (clearance < 0) clearance = 0;
    auto& slot = _geometries[clearance];
    if (!slot) {
        slot = std::make_unique<NavigationGeometry>();
        slot->Build(_areas, _footprints, clearance, _cellSize);
    }
    return slot.get();
}

void NavigationWorld::Plan(Vec3 from, Vec3 to, float clearance, NavPath& out) {
    const NavigationGeometry* geometry = Geometry(clearance);
    if (!geometry) {
        if (!_warnedNoGround) {
            Log::Warning("navigation: scene '" + _scene->Name() +
                         "' has no active NavigationSurface; paths are straight lines");
            _warnedNoGround = true;
        }
        out.corners.clear();
        out.corners.push_back(from);
        out.corners.push_back(to);
        out.found = true;
        return;
    }
    geometry->FindPath(from, to, out);
}

// Waiting requests go first: a new one waits behind them even when the frame could afford it.
bool NavigationWorld::TakePlanTurn() noexcept {
    if (!_queue.empty() || _plansThisFrame >= kPlansPerFrame) return false;
    ++_plansThisFrame;
    return true;
}

void NavigationWorld::Queue(PathPlanner& planner, Vec3 from, Vec3 to, std::function<void(const NavPath&)> onComplete) {
    const std::int64_t at = planner._waitingAt - _queueFront;
    if (planner._waitingAt >= 0 && at >= 0 && at < static_cast<std::int64_t>(_queue.size()) &&
        _queue[static_cast<std::size_t>(at)].planner.Get() == &planner) {
        // Its older request is moot: the newer one keeps the older one's turn.
        Request& r = _queue[static_cast<std::size_t>(at)];
        r.from = from;
        r.to = to;
        r.onComplete = std::move(onComplete);
        return;
    }
    planner._waitingAt = _queueFront + static_cast<std::int64_t>(_queue.size());
    _queue.push_back({planner.Self<PathPlanner>(), from, to, std::move(onComplete)});
}

// A new frame's budget, spent first on the requests that waited. A callback that asks again queues
// behind the rest.
void NavigationWorld::ServeQueue() {
    _plansThisFrame = 0;
    while (!_queue.empty() && _plansThisFrame < kPlansPerFrame) {
        Request r = std::move(_queue.front());
        _queue.pop_front();
        ++_queueFront;
        PathPlanner* planner = r.planner.Get();
        if (!planner) continue;  // destroyed while it waited
        planner->_waitingAt = -1;
        ++_plansThisFrame;
        planner->PlanNow(r.from, r.to, r.onComplete);
    }
}

NavigationWorld::~NavigationWorld() {
    for (const Listed& l : _agents)
        if (l.agent) {
            l.agent->_world = nullptr;
            l.agent->_worldSlot = -1;
        }
}

// The agent keeps its place in the list, so that neither call searches it.
void NavigationWorld::Add(NavigationAgent& agent) {
    if (agent._world == this) return;
    if (agent._world) agent._world->Remove(agent);
    agent._world = this;
    agent._worldSlot = static_cast<int>(_agents.size());
    _agents.push_back({&agent, &agent.GetTransform()});
}

void NavigationWorld::Remove(NavigationAgent& agent) {
    if (agent._world != this) return;
    _agents[static_cast<std::size_t>(agent._worldSlot)].agent = nullptr;
    ++_gaps;
    agent._world = nullptr;
    agent._worldSlot = -1;
}

int NavigationWorld::AgentCount() const noexcept { return static_cast<int>(_agents.size()) - _gaps; }

// Drops the removed, keeping the others' order.
void NavigationWorld::CloseGaps() {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < _agents.size(); ++i) {
        NavigationAgent* agent = _agents[i].agent;
        if (!agent) continue;
        agent->_worldSlot = static_cast<int>(kept);
        _agents[kept++] = _agents[i];
    }
    _agents.resize(kept);
    _gaps = 0;
}

namespace {
// How many agents ahead the step asks for the memory it is going to read.
constexpr std::size_t kAhead = 8;
}  // namespace

void NavigationWorld::Step(float deltaTime) {
    ServeQueue();
    if (!(deltaTime > 0)) return;  // time stands still
    if (_gaps > 0) CloseGaps();
    const std::size_t n = _agents.size();
    _movers.resize(n);
    _byAgent.resize(n);
    // Agents of a kind share a radius: the geometry of the last one is at hand for the next.
    float lastRadius = 0;
    const NavigationGeometry* lastGeometry = nullptr;
    bool haveLast = false;
    for (std::size_t i = 0; i < n; ++i) {
        if (i + kAhead < n) {
            const Listed& ahead = _agents[i + kAhead];
            Prefetch(ahead.transform);
            Prefetch(&ahead.agent->MaxSpeed);
            Prefetch(&ahead.agent->_corners);
            Prefetch(&ahead.agent->_geometry);
        }
        NavigationAgent* agent = _agents[i].agent;
        Transform* t = _agents[i].transform;
        const Vec3 p = t->Position();
        if (!haveLast || !(agent->Radius == lastRadius)) {
            lastRadius = agent->Radius;
            lastGeometry = Geometry(agent->Radius);
            haveLast = true;
        }
        Mover& m = _movers[i];
        m.agent = agent;
        m.transform = t;
        m.geometry = lastGeometry;
        m.geometryWas = agent->_geometry;
        m.regionWas = agent->_region;
        m.before = {p.x, p.z};
        m.turns = agent->UpdateRotation;
        Near& near = _byAgent[i];
        near.radius = agent->Radius > 0 ? agent->Radius : 0;
        near.index = static_cast<int>(i);
        near.mobile = agent->CanMove;
        m.at = agent->Advance(m.before, deltaTime);
        near.at = m.at;
        near.reachedEnd = agent->_reachedEnd;
        near.hasPath = !agent->_corners.empty();
        near.end = near.hasPath ? Vec2{agent->_last.x, agent->_last.z} : Vec2{};
        m.velocity = {agent->_velocity.x, agent->_velocity.z};
    }
    Separate();
    for (std::size_t i = 0; i < n; ++i) {
        if (i + kAhead < n) Prefetch(_movers[i + kAhead].transform);
        Mover& m = _movers[i];
        Transform& t = *m.transform;
        const Vec2 v = m.velocity;
        if (m.turns && (v.x != 0 || v.y != 0)) {
            const float len = std::sqrt(v.x * v.x + v.y * v.y);
            const Vec2 dir{v.x / len, v.y / len};
            // A turn about y that takes +z to dir: the half angle from cos = dir.z, sin = dir.x.
            const float w = std::sqrt((1 + dir.y) * 0.5f);
            const Quat q = w > 1e-4f ? Quat{0, dir.x / (2 * w), 0, w} : Quat{0, 1, 0, 0};
            t.SetRotation(q);  // walking straight on, the same: nothing below it is marked
        }
        if (m.at == m.before) continue;
        // No step or push carries an agent off walkable ground; one already off it may walk back.
        if (const NavigationGeometry* g = m.geometry) {
            const NavigationGeometry* geometry = m.geometryWas;
            int region = m.regionWas;
            if (geometry != g) {
                geometry = g;
                region = -1;
            }
            const int before = g->RegionAtXZ(m.before, region);
            int after = g->RegionAtXZ(m.at, before);
            if (after < 0 && before >= 0) {
                if ((after = g->RegionAtXZ(Vec2{m.at.x, m.before.y}, before)) >= 0) m.at = {m.at.x, m.before.y};
                else if ((after = g->RegionAtXZ(Vec2{m.before.x, m.at.y}, before)) >= 0) m.at = {m.before.x, m.at.y};
                else {
                    m.at = m.before;
                    after = before;
                }
            }
            if (geometry != m.geometryWas || after != m.regionWas) {
                m.agent->_geometry = geometry;
                m.agent->_region = after;
            }
            if (m.at == m.before) continue;
        }
        t.SetPosition({m.at.x, t.Position().y, m.at.y});
    }
}

// Overlapping agents are pushed apart, each pair once, in the order the agents became active. An
// agent that may not move stands firm; the other takes the whole push. The pairs are those of a
// grid of cells at least as wide as the largest reach: an agent meets the agents of the 3 x 3
// block of cells round its own, row by row, cell by cell, each cell in the agents' order.
void NavigationWorld::Separate() {
    const int n = static_cast<int>(_byAgent.size());
    if (n < 2) return;
    float maxRadius = 0;
    Vec2 lo = _byAgent[0].at, hi = _byAgent[0].at;
    for (const Near& m : _byAgent) {
        maxRadius = std::max(maxRadius, m.radius);
        lo = {std::min(lo.x, m.at.x), std::min(lo.y, m.at.y)};
        hi = {std::max(hi.x, m.at.x), std::max(hi.y, m.at.y)};
    }
    if (maxRadius <= 0) return;
    float cell = 2 * maxRadius;
    int gw, gh;
    const long long maxCells = std::max<long long>(4096, 16LL * n);
    for (;;) {
        gw = static_cast<int>((hi.x - lo.x) / cell) + 1;
        gh = static_cast<int>((hi.y - lo.y) / cell) + 1;
        if (static_cast<long long>(gw) * gh <= maxCells) break;
        cell *= 2;
    }
    const auto count = static_cast<std::size_t>(n);
    const auto cells = static_cast<std::size_t>(gw) * static_cast<std::size_t>(gh);
    _agentCell.resize(count);
    _cellAgents.resize(count);
    _cellStart.assign(cells + 1, 0);
    for (std::size_t i = 0; i < count; ++i) {
        const Vec2 p = _byAgent[i].at;
        const int cx = std::min(gw - 1, static_cast<int>((p.x - lo.x) / cell));
        const int cz = std::min(gh - 1, static_cast<int>((p.y - lo.y) / cell));
        _agentCell[i] = {cx, cz};
        ++_cellStart[static_cast<std::size_t>(cz * gw + cx) + 1];
    }
    for (std::size_t c = 1; c < _cellStart.size(); ++c) _cellStart[c] += _cellStart[c - 1];
    const int* start = _cellStart.data();
    // Counting sort: within a cell, agents keep their order.
    _cellFill.assign(_cellStart.begin(), _cellStart.end() - 1);
    for (std::size_t i = 0; i < count; ++i) {
        const CellAt at = _agentCell[i];
        _cellAgents[static_cast<std::size_t>(_cellFill[static_cast<std::size_t>(at.z * gw + at.x)]++)] = static_cast<int>(i);
    }
    const int* byCell = _cellAgents.data();
    for (int i = 0; i < n; ++i) {
        const CellAt at = _agentCell[static_cast<std::size_t>(i)];
        Near& a = _byAgent[static_cast<std::size_t>(i)];
        const int x0 = std::max(0, at.x - 1), x1 = std::min(gw - 1, at.x + 1);
        for (int z = std::max(0, at.z - 1); z <= std::min(gh - 1, at.z + 1); ++z) {
            // Cells x0..x1 of row z lie one after the other in byCell.
            for (int k = start[z * gw + x0], end = start[z * gw + x1 + 1]; k < end; ++k) {
                const int j = byCell[k];
                if (j <= i) continue;
                Near& b = _byAgent[static_cast<std::size_t>(j)];
                const float wa = a.mobile ? 1.0f : 0.0f, wb = b.mobile ? 1.0f : 0.0f;
                if (wa + wb == 0) continue;
                const float reach = a.radius + b.radius;
                const Vec2 d = b.at - a.at;
                const float dist2 = d.x * d.x + d.y * d.y;
                if (dist2 >= reach * reach) continue;
                // One that walks into an agent standing on its end stops too: the crowd grows
                // round the point instead of pushing for it forever.
                const bool aArrives = Arriving(a, b);
                if (aArrives || Arriving(b, a)) {
                    Near& walker = aArrives ? a : b;
                    Mover& stops = _movers[static_cast<std::size_t>(walker.index)];
                    stops.agent->StopInCrowd();
                    stops.velocity = {};
                    walker.reachedEnd = true;
                }
                const float dist = std::sqrt(dist2);
                const Vec2 dir = dist > 1e-6f ? d * (1.0f / dist) : PartingDirection(i, j);
                const float share = (reach - dist) / (wa + wb);
                a.at = a.at - dir * (share * wa);
                b.at = b.at + dir * (share * wb);
            }
        }
    }
    for (std::size_t i = 0; i < count; ++i) _movers[i].at = _byAgent[i].at;
}

std::vector<WalkableArea> CollectWalkableAreas(Scene& scene, float* finestCell) {
    std::vector<WalkableArea> areas;
    float finest = 0;
    for (const auto& ref : scene.FindAll<NavigationSurface>()) {
        const NavigationSurface& s = *ref;
        if (!s.Enabled()) continue;
        const Transform& t = s.GetTransform();
        const Vec3 p = t.Position(), scale = t.LossyScale();
        WalkableArea a;
        a.center = {p.x, p.z};
        a.halfSize = {std::fabs(s.Size.x * scale.x) * 0.5f, std::fabs(s.Size.z * scale.z) * 0.5f};
        a.axis = AxisOf(t);
        a.height = p.y;
        areas.push_back(a);
        if (s.CellSize > 0 && (finest == 0 || s.CellSize < finest)) finest = s.CellSize;
    }
    if (finestCell && finest > 0) *finestCell = finest;
    return areas;
}

void AppendFootprint(const ColliderVolume& v, std::vector<ObstacleFootprint>& out) {
    switch (v.shape) {
        case ColliderShape::Sphere:
            out.push_back(ObstacleFootprint::Circle({v.center.x, v.center.z}, v.radius));
            return;
        case ColliderShape::Capsule: {
            // Seen from above: a disc, or a box round the part that lies along the ground.
            const float dx = v.segmentB.x - v.segmentA.x, dz = v.segmentB.z - v.segmentA.z;
            const float length = std::sqrt(dx * dx + dz * dz);
            const Vec2 mid{(v.segmentA.x + v.segmentB.x) * 0.5f, (v.segmentA.z + v.segmentB.z) * 0.5f};
            if (length < 1e-4f) out.push_back(ObstacleFootprint::Circle(mid, v.radius));
            else out.push_back(ObstacleFootprint::Box(mid, {length * 0.5f + v.radius, v.radius}, {dx / length, dz / length}));
            return;
        }
        case ColliderShape::Box: {
            // Standing on one of its faces: that face's rectangle; tipped over: the box's bounds.
            int up = 0;
            for (int k = 1; k < 3; ++k)
                if (std::fabs(v.axes[k].y) > std::fabs(v.axes[up].y)) up = k;
            if (std::fabs(v.axes[up].y) > 0.9999f) {
                const int u = up == 0 ? 1 : 0, w = up == 2 ? 1 : 2;
                const Vec3 a = v.axes[u];
                const float len = std::sqrt(a.x * a.x + a.z * a.z);
                auto along = [](Vec3 e, int k) { return k == 0 ? e.x : (k == 1 ? e.y : e.z); };
                const float hu = along(v.halfExtents, u), hw = along(v.halfExtents, w);
                out.push_back(ObstacleFootprint::Box({v.center.x, v.center.z}, {hu, hw}, {a.x / len, a.z / len}));
            } else {
                const Bounds b = v.WorldBounds();
                out.push_back(ObstacleFootprint::Box({b.center.x, b.center.z}, {b.size.x * 0.5f, b.size.z * 0.5f}));
            }
            return;
        }
    }
}

std::vector<ObstacleFootprint> CollectFootprints(Scene& scene) {
    std::vector<ObstacleFootprint> footprints;
    for (const auto& ref : scene.FindAll<NavigationObstacle>()) {
        const NavigationObstacle& o = *ref;
        if (!o.Enabled()) continue;
        // The solid colliders of its object; trigger volumes sense, they do not stand in the way.
        for (const auto& c : o.Owner().GetComponents<Collider>())
            if (c->Enabled() && !c->IsTrigger) AppendFootprint(c->Volume(), footprints);
        const Transform& t = o.GetTransform();
        if (o.Size.x > 0 && o.Size.z > 0) {
            const Vec3 c = t.TransformPoint(o.Center), scale = t.LossyScale();
            footprints.push_back(ObstacleFootprint::Box(
                {c.x, c.z}, {std::fabs(o.Size.x * scale.x) * 0.5f, std::fabs(o.Size.z * scale.z) * 0.5f}, AxisOf(t)));
        }
    }
    return footprints;
}

}  // namespace engine
