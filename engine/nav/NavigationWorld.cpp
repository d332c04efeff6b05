#include <algorithm>
#include <cmath>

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

bool NavigationWorld::Arriving(const Mover& walker, const Mover& stander) {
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

// The agent keeps its place in the list, so that neither call searches it.
void NavigationWorld::Add(NavigationAgent& agent) {
    const int slot = agent._worldSlot;
    if (slot >= 0 && slot < static_cast<int>(_agents.size()) && _agents[static_cast<std::size_t>(slot)].Get() == &agent)
        return;
    agent._worldSlot = static_cast<int>(_agents.size());
    _agents.push_back(agent.Self<NavigationAgent>());
}

void NavigationWorld::Remove(NavigationAgent& agent) {
    const int slot = agent._worldSlot;
    if (slot >= 0 && slot < static_cast<int>(_agents.size()) && _agents[static_cast<std::size_t>(slot)].Get() == &agent)
        _agents[static_cast<std::size_t>(slot)].Reset();
    agent._worldSlot = -1;
}

int NavigationWorld::AgentCount() const noexcept {
    return static_cast<int>(std::count_if(_agents.begin(), _agents.end(), [](const auto& a) { return bool(a); }));
}

namespace {
// How many agents ahead of the one it works on a pass over agents asks for their memory: the agent
// first, its transform when the agent has come in.
constexpr std::size_t kAhead = 8;

// An agent's component lies behind its reference count (made together), its transform in its object.
void PrefetchAgent(const void* agent) noexcept { PrefetchShared(agent, 3); }
void PrefetchTransform(const Transform& t) noexcept { PrefetchLines(&t, 2); }
}  // namespace

void NavigationWorld::Step(float deltaTime) {
    ServeQueue();
    if (!(deltaTime > 0)) return;
    _movers.clear();
    // Agents of a kind share a radius: the geometry of the last one is at hand for the next.
    float lastRadius = 0;
    const NavigationGeometry* lastGeometry = nullptr;
    bool haveLast = false;
    // The removed and the destroyed leave the list in the same pass, the others keeping their order.
    std::size_t kept = 0;
    const std::size_t count = _agents.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (i + kAhead < count) PrefetchAgent(_agents[i + kAhead].Address());
        if (i + kAhead / 2 < count)
            if (const NavigationAgent* soon = _agents[i + kAhead / 2].Get()) PrefetchTransform(soon->GetTransform());
        NavigationAgent* agent = _agents[i].Get();
        if (!agent) continue;
        agent->_worldSlot = static_cast<int>(kept);
        if (kept != i) _agents[kept] = std::move(_agents[i]);
        ++kept;
        Transform& t = agent->GetTransform();
        const Vec3 p = t.Position();
        if (!haveLast || !(agent->Radius == lastRadius)) {
            lastRadius = agent->Radius;
            lastGeometry = Geometry(agent->Radius);
            haveLast = true;
        }
        Mover m{agent, &t, lastGeometry, {p.x, p.z}, {p.x, p.z}, agent->Radius > 0 ? agent->Radius : 0,
                agent->CanMove, false, false, {}};
        m.at = agent->Advance(m.before, deltaTime);
        m.reachedEnd = agent->_reachedEnd;
        m.hasPath = !agent->_corners.empty();
        if (m.hasPath) m.end = {agent->_last.x, agent->_last.z};
        _movers.push_back(m);
    }
    _agents.resize(kept);
    Separate();
    for (std::size_t i = 0; i < _movers.size(); ++i) {
        if (i + kAhead < _movers.size()) {
            PrefetchAgent(_movers[i + kAhead].agent);
            PrefetchTransform(*_movers[i + kAhead].transform);
        }
        Mover& m = _movers[i];
        NavigationAgent& agent = *m.agent;
        Transform& t = *m.transform;
        const Vec3 v = agent._velocity;
        if (agent.UpdateRotation && (v.x != 0 || v.z != 0)) {
            const float len = std::sqrt(v.x * v.x + v.z * v.z);
            const Vec2 dir{v.x / len, v.z / len};
            // A turn about y that takes +z to dir: the half angle from cos = dir.z, sin = dir.x.
            const float w = std::sqrt((1 + dir.y) * 0.5f);
            t.SetRotation(w > 1e-4f ? Quat{0, dir.x / (2 * w), 0, w} : Quat{0, 1, 0, 0});
        }
        if (m.at == m.before) continue;
        // No step or push carries an agent off walkable ground; one already off it may walk back.
        if (const NavigationGeometry* g = m.geometry) {
            if (agent._geometry != g) {
                agent._geometry = g;
                agent._region = -1;
            }
            const int before = g->RegionAt({m.before.x, 0, m.before.y}, agent._region);
            int after = g->RegionAt({m.at.x, 0, m.at.y}, before);
            if (after < 0 && before >= 0) {
                if ((after = g->RegionAt({m.at.x, 0, m.before.y}, before)) >= 0) m.at = {m.at.x, m.before.y};
                else if ((after = g->RegionAt({m.before.x, 0, m.at.y}, before)) >= 0) m.at = {m.before.x, m.at.y};
                else {
                    m.at = m.before;
                    after = before;
                }
            }
            agent._region = after;
            if (m.at == m.before) continue;
        }
        const Vec3 p = t.Position();
        t.SetPosition({m.at.x, p.y, m.at.y});
    }
}

// Overlapping agents are pushed apart, each pair once, in the order the agents became active. An
// agent that may not move stands firm; the other takes the whole push.
void NavigationWorld::Separate() {
    const int n = static_cast<int>(_movers.size());
    if (n < 2) return;
    float maxRadius = 0;
    Vec2 lo = _movers[0].at, hi = _movers[0].at;
    for (const Mover& m : _movers) {
        maxRadius = std::max(maxRadius, m.radius);
        lo = {std::min(lo.x, m.at.x), std::min(lo.y, m.at.y)};
        hi = {std::max(hi.x, m.at.x), std::max(hi.y, m.at.y)};
    }
    if (maxRadius <= 0) return;
    // Cells at least as wide as the largest pair reach, so neighbours lie in the 3 × 3 block.
    float cell = 2 * maxRadius;
    int gw, gh;
    const long long maxCells = std::max<long long>(4096, 16LL * n);
    for (;;) {
        gw = static_cast<int>((hi.x - lo.x) / cell) + 1;
        gh = static_cast<int>((hi.y - lo.y) / cell) + 1;
        if (static_cast<long long>(gw) * gh <= maxCells) break;
        cell *= 2;
    }
    _agentCell.resize(static_cast<std::size_t>(n));
    _cellStart.assign(static_cast<std::size_t>(gw) * gh + 1, 0);
    for (int i = 0; i < n; ++i) {
        const Vec2 p = _movers[static_cast<std::size_t>(i)].at;
        const int cx = std::min(gw - 1, static_cast<int>((p.x - lo.x) / cell));
        const int cz = std::min(gh - 1, static_cast<int>((p.y - lo.y) / cell));
        _agentCell[static_cast<std::size_t>(i)] = cz * gw + cx;
        ++_cellStart[static_cast<std::size_t>(cz * gw + cx) + 1];
    }
    for (std::size_t c = 1; c < _cellStart.size(); ++c) _cellStart[c] += _cellStart[c - 1];
    {
        // Counting sort: within a cell, agents keep their order. What a pair's test reads of each
        // agent lies in that order, so that the agents of neighbouring cells are read side by side.
        std::vector<int>& fill = _cellFill;
        fill.assign(_cellStart.begin(), _cellStart.end() - 1);
        _spots.resize(static_cast<std::size_t>(n));
        _agentSpot.resize(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            const int k = fill[static_cast<std::size_t>(_agentCell[static_cast<std::size_t>(i)])]++;
            _agentSpot[static_cast<std::size_t>(i)] = k;
            const Mover& m = _movers[static_cast<std::size_t>(i)];
            _spots[static_cast<std::size_t>(k)] = {m.at, m.radius, m.mobile ? 1.0f : 0.0f, i};
        }
    }
    for (int i = 0; i < n; ++i) {
        Spot& a = _spots[static_cast<std::size_t>(_agentSpot[static_cast<std::size_t>(i)])];
        const int cx = _agentCell[static_cast<std::size_t>(i)] % gw, cz = _agentCell[static_cast<std::size_t>(i)] / gw;
        const int x0 = std::max(0, cx - 1), x1 = std::min(gw - 1, cx + 1);
        for (int z = std::max(0, cz - 1); z <= std::min(gh - 1, cz + 1); ++z) {
            // The cells of a row follow each other in the sorted list: the row's agents are one run.
            const int end = _cellStart[static_cast<std::size_t>(z * gw + x1) + 1];
            for (int k = _cellStart[static_cast<std::size_t>(z * gw + x0)]; k < end; ++k) {
                Spot& b = _spots[static_cast<std::size_t>(k)];
                const int j = b.agent;
                if (j <= i) continue;
                const float wa = a.weight, wb = b.weight;
                if (wa + wb == 0) continue;
                const float reach = a.radius + b.radius;
                const Vec2 d = b.at - a.at;
                const float dist2 = d.x * d.x + d.y * d.y;
                if (dist2 >= reach * reach) continue;
                // One that walks into an agent standing on its end stops too: the crowd grows
                // round the point instead of pushing for it forever.
                Mover& ma = _movers[static_cast<std::size_t>(i)];
                Mover& mb = _movers[static_cast<std::size_t>(j)];
                ma.at = a.at;
                mb.at = b.at;
                const bool aArrives = Arriving(ma, mb);
                if (aArrives || Arriving(mb, ma)) {
                    Mover& walker = aArrives ? ma : mb;
                    walker.agent->StopInCrowd();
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
    for (const Spot& spot : _spots) _movers[static_cast<std::size_t>(spot.agent)].at = spot.at;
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
