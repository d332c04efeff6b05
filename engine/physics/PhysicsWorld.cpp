#include <algorithm>
#include <cassert>
#include <cmath>
#include <stdexcept>

#include "engine/core/Scene.h"
#include "engine/physics/Physics.h"

namespace engine {

// One registered collider, with what the last step found. A slot outlives its collider until the step
// after its destruction, so that the exits it causes can still name its object.
struct PhysicsWorld::Body {
    Collider* collider = nullptr;          // null once the collider is destroyed
    SceneObject* owner = nullptr;          // the collider's object, while the collider lives
    Ref<SceneObject> ownerRef;             // after the collider's destruction: its object, if that lives on
    std::shared_ptr<SceneObject> departed; // ... and the record handed over in its place once it is gone
    std::uint32_t serial = 0;              // registration order
    std::uint32_t contacts = 0;            // pairs it is in, as of the last step
    ColliderVolume volume;
    Vec3 lo, hi;                           // axis-aligned bounds of the volume
    bool live = false;                     // active and enabled at the last step
    bool dirty = false;                    // its liveness, shape, place or trigger flag changed in this step
    bool trigger = false;
    bool dead = false;                     // its collider has been destroyed
    bool free = false;                     // the slot waits for reuse
    bool inGrid = false;                   // the grid holds it under this volume
};

// A uniform grid over the x-z plane, rebuilt every step by counting sort into a hashed table of
// buckets (no allocation once the arrays have grown). A bucket may hold colliders of several cells;
// the exact tests filter them. Colliders that would cover too many cells are kept in a short list that
// every query visits.
class PhysicsWorld::Grid {
public:
    struct Range {
        std::int32_t x0, z0, x1, z1;
    };

    void Clear() {
        _items.clear();
        _oversized.clear();
        _entries.clear();
        _bucketStart.assign(1, 0);
        _mask = 0;
        _any = false;
    }

    void Begin(std::size_t slots) {
        Clear();
        if (_stamp.size() < slots) _stamp.resize(slots, 0);
    }

    void Add(std::uint32_t slot, Vec3 lo, Vec3 hi) {
        Range r{};
        if (!RangeOf(lo, hi, r)) {
            _oversized.push_back(slot);
            return;
        }
        _items.push_back({slot, r});
        if (!_any) {
            _occupied = r;
            _any = true;
        } else {
            _occupied = {std::min(_occupied.x0, r.x0), std::min(_occupied.z0, r.z0), std::max(_occupied.x1, r.x1),
                         std::max(_occupied.z1, r.z1)};
        }
    }

    void Build() {
        std::size_t total = 0;
        for (const Item& item : _items) total += Cells(item.r);
        std::uint32_t buckets = 64;
        while (buckets < total * 2) buckets *= 2;
        _mask = buckets - 1;
        _bucketStart.assign(buckets + 1, 0);
        for (const Item& item : _items)
            for (std::int32_t x = item.r.x0; x <= item.r.x1; ++x)
                for (std::int32_t z = item.r.z0; z <= item.r.z1; ++z) ++_bucketStart[Bucket(x, z)];
        std::uint32_t sum = 0;
        for (std::uint32_t b = 0; b <= buckets; ++b) {
            sum += _bucketStart[b];
            _bucketStart[b] = sum;  // the end of bucket b, for now
        }
        _entries.resize(total);
        for (const Item& item : _items)
            for (std::int32_t x = item.r.x0; x <= item.r.x1; ++x)
                for (std::int32_t z = item.r.z0; z <= item.r.z1; ++z) _entries[--_bucketStart[Bucket(x, z)]] = item.slot;
    }

    // Calls fn(slot) once for every collider whose cells meet the bounds lo..hi.
    template <class Fn>
    void ForEachNear(Vec3 lo, Vec3 hi, Fn&& fn) {
        const std::uint32_t stamp = NextStamp();
        for (std::uint32_t slot : _oversized) Visit(slot, stamp, fn);
        Range r{};
        if (!RangeOf(lo, hi, r)) {
            for (const Item& item : _items) Visit(item.slot, stamp, fn);
            return;
        }
        for (std::int32_t x = r.x0; x <= r.x1; ++x)
            for (std::int32_t z = r.z0; z <= r.z1; ++z) VisitBucket(Bucket(x, z), stamp, fn);
    }

    // Calls fn(slot) once for every collider in the cells a unit ray crosses, nearest cells first,
    // until the cells lie farther than `best` (which fn may shorten) or than maxDistance.
    template <class Fn>
    void ForEachAlong(const Ray& ray, float maxDistance, const float& best, Fn&& fn) {
        const std::uint32_t stamp = NextStamp();
        for (std::uint32_t slot : _oversized) Visit(slot, stamp, fn);
        if (!_any) return;
        const Vec3 o = ray.origin, d = ray.direction;
        const float lo[2] = {static_cast<float>(_occupied.x0) * kCellSize, static_cast<float>(_occupied.z0) * kCellSize};
        const float hi[2] = {static_cast<float>(_occupied.x1 + 1) * kCellSize,
                             static_cast<float>(_occupied.z1 + 1) * kCellSize};
        const float os[2] = {o.x, o.z}, ds[2] = {d.x, d.z};
        float t0 = 0, t1 = maxDistance;
        for (int a = 0; a < 2; ++a) {
            if (ds[a] == 0) {
                if (os[a] < lo[a] || os[a] > hi[a]) return;
                continue;
            }
            float ta = (lo[a] - os[a]) / ds[a], tb = (hi[a] - os[a]) / ds[a];
            if (ta > tb) std::swap(ta, tb);
            t0 = std::max(t0, ta);
            t1 = std::min(t1, tb);
        }
        if (t0 > t1) return;
        const Vec3 start = ray.At(t0);
        std::int32_t ix = std::clamp(CellOf(start.x), _occupied.x0, _occupied.x1);
        std::int32_t iz = std::clamp(CellOf(start.z), _occupied.z0, _occupied.z1);
        const std::int32_t stepX = d.x > 0 ? 1 : (d.x < 0 ? -1 : 0);
        const std::int32_t stepZ = d.z > 0 ? 1 : (d.z < 0 ? -1 : 0);
        const float inv[2] = {d.x != 0 ? 1.0f / d.x : 0.0f, d.z != 0 ? 1.0f / d.z : 0.0f};
        float nextX = stepX == 0 ? kInfinity : (static_cast<float>(ix + (stepX > 0)) * kCellSize - o.x) * inv[0];
        float nextZ = stepZ == 0 ? kInfinity : (static_cast<float>(iz + (stepZ > 0)) * kCellSize - o.z) * inv[1];
        const float deltaX = stepX == 0 ? kInfinity : kCellSize * (inv[0] < 0 ? -inv[0] : inv[0]);
        const float deltaZ = stepZ == 0 ? kInfinity : kCellSize * (inv[1] < 0 ? -inv[1] : inv[1]);
        // A cell is entered once at most: the walk is bounded by the occupied rectangle's perimeter.
        std::int64_t budget = static_cast<std::int64_t>(_occupied.x1 - _occupied.x0) + (_occupied.z1 - _occupied.z0) + 2;
        float enter = t0;
        while (enter <= best && budget-- > 0) {
            VisitBucket(Bucket(ix, iz), stamp, fn);
            if (stepX == 0 && stepZ == 0) return;
            if (nextX < nextZ) {
                if (nextX > t1) return;
                enter = nextX;
                nextX += deltaX;
                ix += stepX;
                if (ix < _occupied.x0 || ix > _occupied.x1) return;
            } else {
                if (nextZ > t1) return;
                enter = nextZ;
                nextZ += deltaZ;
                iz += stepZ;
                if (iz < _occupied.z0 || iz > _occupied.z1) return;
            }
        }
    }

private:
    struct Item {
        std::uint32_t slot;
        Range r;
    };
    static constexpr std::int64_t kMaxCells = 256;
    static constexpr float kLimit = 1 << 24;  // cell coordinates beyond this do not fit a float exactly

    [[nodiscard]] static std::int32_t CellOf(float v) { return static_cast<std::int32_t>(std::floor(v / kCellSize)); }
    [[nodiscard]] static std::size_t Cells(const Range& r) {
        return static_cast<std::size_t>(r.x1 - r.x0 + 1) * static_cast<std::size_t>(r.z1 - r.z0 + 1);
    }
    [[nodiscard]] static bool RangeOf(Vec3 lo, Vec3 hi, Range& r) {
        const float c[4] = {std::floor(lo.x / kCellSize), std::floor(lo.z / kCellSize), std::floor(hi.x / kCellSize),
                            std::floor(hi.z / kCellSize)};
        for (float v : c)
            if (!(v > -kLimit && v < kLimit)) return false;  // also false for NaN
        r = {static_cast<std::int32_t>(c[0]), static_cast<std::int32_t>(c[1]), static_cast<std::int32_t>(c[2]),
             static_cast<std::int32_t>(c[3])};
        if (r.x1 < r.x0 || r.z1 < r.z0) return false;
        return static_cast<std::int64_t>(r.x1 - r.x0 + 1) * (r.z1 - r.z0 + 1) <= kMaxCells;
    }
    [[nodiscard]] std::uint32_t Bucket(std::int32_t x, std::int32_t z) const {
        const std::uint32_t h = static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(z) * 19349663u;
        return (h ^ (h >> 15)) & _mask;
    }
    [[nodiscard]] std::uint32_t NextStamp() {
        if (++_stampNow == 0) {
            std::fill(_stamp.begin(), _stamp.end(), 0u);
            _stampNow = 1;
        }
        return _stampNow;
    }
    template <class Fn>
    void Visit(std::uint32_t slot, std::uint32_t stamp, Fn& fn) {
        if (_stamp[slot] == stamp) return;
        _stamp[slot] = stamp;
        fn(slot);
    }
    template <class Fn>
    void VisitBucket(std::uint32_t bucket, std::uint32_t stamp, Fn& fn) {
        for (std::uint32_t k = _bucketStart[bucket], end = _bucketStart[bucket + 1]; k < end; ++k)
            Visit(_entries[k], stamp, fn);
    }

    std::vector<Item> _items;
    std::vector<std::uint32_t> _oversized;
    std::vector<std::uint32_t> _bucketStart{0};  // bucket b holds _entries[_bucketStart[b], _bucketStart[b + 1])
    std::vector<std::uint32_t> _entries;
    std::vector<std::uint32_t> _stamp;           // by slot: the query that last visited it
    std::uint32_t _stampNow = 0;
    std::uint32_t _mask = 0;
    Range _occupied{};
    bool _any = false;
};

// ---- Worlds of scenes ------------------------------------------------------------------------------
// Until scenes carry services of their own, each scene's world is kept here, keyed by the scene. The
// world of a scene that has ended has no colliders left, holds no object of it and calls nothing; it is
// dropped as soon as another world is made.

namespace {
struct WorldEntry {
    const Scene* scene;
    std::unique_ptr<PhysicsWorld> world;
};
std::vector<WorldEntry>& Worlds() {
    static std::vector<WorldEntry> worlds;
    return worlds;
}

// Runs `f` when the scope is left, however it is left.
template <class F>
struct AtScopeExit {
    F f;
    ~AtScopeExit() { f(); }
};
template <class F>
AtScopeExit(F) -> AtScopeExit<F>;
}  // namespace

PhysicsWorld* PhysicsWorld::Find(const Scene& scene) {
    for (const WorldEntry& e : Worlds())
        if (e.scene == &scene) return e.world.get();
    return nullptr;
}

PhysicsWorld& PhysicsWorld::Of(Scene& scene) {
    if (PhysicsWorld* world = Find(scene)) return *world;
    std::erase_if(Worlds(), [](const WorldEntry& e) { return e.world->ColliderCount() == 0; });
    Worlds().push_back({&scene, std::make_unique<PhysicsWorld>(scene)});
    return *Worlds().back().world;
}

// ---- The world -------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Scene& /*scene*/) : _grid(std::make_unique<Grid>()) {}

PhysicsWorld::~PhysicsWorld() {
    // Colliders that outlive their world (a scene released without its teardown) must not call back.
    for (Body& b : _bodies)
        if (b.collider) b.collider->_world = nullptr;
}

void PhysicsWorld::Register(Collider& collider) {
    assert(!collider._world && "a collider registers once");
    std::uint32_t slot = 0;
    if (!_freeSlots.empty()) {
        slot = _freeSlots.back();
        _freeSlots.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(_bodies.size());
        _bodies.emplace_back();
    }
    Body& b = _bodies[slot];
    b = Body{};
    b.collider = &collider;
    b.owner = &collider.Owner();
    b.serial = _nextSerial++;
    collider._world = this;
    collider._slot = slot;
    ++_registered;
    _pending.push_back(slot);
}

void PhysicsWorld::Unregister(Collider& collider) {
    assert(collider._world == this && _bodies[collider._slot].collider == &collider);
    Body& b = _bodies[collider._slot];
    if (b.contacts > 0) {
        // The exits wait for the next step. By then the object may be gone too (a destroyed object's
        // collider goes first): the other side is then handed a detached, inactive record of it, so that
        // no reference to the destroyed object reads as alive meanwhile.
        SceneObject& owner = *b.owner;
        b.ownerRef = owner.Self();
        b.departed = std::make_shared<SceneObject>(owner.GetScene(), owner.Name());
        b.departed->SetTag(owner.Tag());
        b.departed->SetLayer(owner.Layer());
        Transform& t = b.departed->GetTransform();
        t.SetLocalPosition(owner.GetTransform().Position());
        t.SetLocalRotation(owner.GetTransform().Rotation());
        t.SetLocalScale(owner.GetTransform().LossyScale());
        b.departed->SetActive(false);
    }
    b.collider = nullptr;
    b.owner = nullptr;
    b.dead = true;
    collider._world = nullptr;
    --_registered;
}

SceneObject* PhysicsWorld::ObjectOf(std::uint32_t slot) const {
    const Body& b = _bodies[slot];
    if (!b.dead) return b.owner;
    if (SceneObject* alive = b.ownerRef.Get()) return alive;
    return b.departed.get();
}

std::vector<Ref<Collider>> PhysicsWorld::Colliders() const {
    std::vector<std::pair<std::uint32_t, Collider*>> order;
    for (const Body& b : _bodies)
        if (b.collider) order.emplace_back(b.serial, b.collider);
    std::sort(order.begin(), order.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    std::vector<Ref<Collider>> out;
    out.reserve(order.size());
    for (const auto& [serial, collider] : order) out.push_back(RefTo(collider));
    return out;
}

void PhysicsWorld::Step() {
    if (_stepping)
        throw std::logic_error("PhysicsWorld::Step from inside a trigger entry or exit: the physics step runs once per "
                               "frame; change positions or volumes and let the next frame's step report them");
    _stepping = true;
    const AtScopeExit done{[this] { _stepping = false; }};
    RefreshBodies();
    FindContacts();
    CompareContacts();
    Deliver();
    for (std::uint32_t slot : _dying) {
        Body& b = _bodies[slot];
        b.ownerRef.Reset();
        b.departed.reset();
        b.free = true;
        b.inGrid = false;
        _freeSlots.push_back(slot);
    }
    _dying.clear();
}

// Reads every collider where its object stands, and rebuilds the grid.
void PhysicsWorld::RefreshBodies() {
    _dying.clear();
    _grid->Begin(_bodies.size());
    for (std::uint32_t i = 0; i < _bodies.size(); ++i) {
        Body& b = _bodies[i];
        if (b.free) continue;
        b.inGrid = false;
        if (b.dead) {
            b.dirty = true;
            b.live = false;
            _dying.push_back(i);
            continue;
        }
        const bool live = b.collider->IsActiveAndEnabled();
        const bool trigger = b.collider->IsTrigger;
        const ColliderVolume volume = b.collider->Volume();
        b.dirty = live != b.live || (live && (trigger != b.trigger || !(volume == b.volume)));
        b.live = live;
        b.trigger = trigger;
        b.volume = volume;
        const Bounds bounds = volume.WorldBounds();
        b.lo = bounds.Min();
        b.hi = bounds.Max();
        _grid->Add(i, b.lo, b.hi);
        b.inGrid = true;
    }
    _grid->Build();
    _pending.clear();
}

// The overlapping pairs of this step, sorted by key: pairs whose colliders both stayed as they were
// keep their state; every pair with a changed collider is tested again.
void PhysicsWorld::FindContacts() {
    _kept.clear();
    _found.clear();
    for (const Contact& c : _contacts)
        if (!_bodies[c.a].dirty && !_bodies[c.b].dirty) _kept.push_back(c);
    for (std::uint32_t i = 0; i < _bodies.size(); ++i) {
        const Body& b = _bodies[i];
        if (!b.live || !b.dirty) continue;
        _grid->ForEachNear(b.lo, b.hi, [this, i](std::uint32_t j) { TestCandidate(i, j); });
    }
    const auto byKey = [](const Contact& x, const Contact& y) { return x.key < y.key; };
    std::sort(_found.begin(), _found.end(), byKey);
    _next.clear();
    std::merge(_kept.begin(), _kept.end(), _found.begin(), _found.end(), std::back_inserter(_next), byKey);
}

void PhysicsWorld::TestCandidate(std::uint32_t self, std::uint32_t other) {
    if (self == other) return;
    const Body& a = _bodies[self];
    const Body& o = _bodies[other];
    if (!o.live) return;
    if (o.dirty && other < self) return;  // both changed: the pair is tested from the lower slot
    if (!a.trigger && !o.trigger) return;
    if (a.lo.x > o.hi.x || a.hi.x < o.lo.x || a.lo.y > o.hi.y || a.hi.y < o.lo.y || a.lo.z > o.hi.z || a.hi.z < o.lo.z)
        return;
    if (!Overlap(a.volume, o.volume) || Related(*a.owner, *o.owner)) return;
    const bool selfFirst = a.serial < o.serial;
    const std::uint32_t first = selfFirst ? self : other, second = selfFirst ? other : self;
    const std::uint64_t key = static_cast<std::uint64_t>(_bodies[first].serial) << 32 | _bodies[second].serial;
    _found.push_back({key, first, second, false});
}

bool PhysicsWorld::Related(const SceneObject& a, const SceneObject& b) const {
    return &a == &b || a.IsDescendantOf(b) || b.IsDescendantOf(a);
}

// Last step's pairs against this step's: those gone are exits (if their entry was reported), new ones
// and ones whose entry is still owed are entries. Both lists come out in key order.
void PhysicsWorld::CompareContacts() {
    _exits.clear();
    _entries.clear();
    std::size_t i = 0, j = 0;
    while (i < _contacts.size() || j < _next.size()) {
        if (j == _next.size() || (i < _contacts.size() && _contacts[i].key < _next[j].key)) {
            const Contact& gone = _contacts[i++];
            if (gone.reported) _exits.push_back({ObjectOf(gone.a), ObjectOf(gone.b)});
        } else if (i == _contacts.size() || _next[j].key < _contacts[i].key) {
            _entries.push_back(static_cast<std::uint32_t>(j++));
        } else {
            _next[j].reported = _contacts[i].reported;
            if (!_next[j].reported) _entries.push_back(static_cast<std::uint32_t>(j));
            ++i;
            ++j;
        }
    }
    _contacts.swap(_next);
    for (Body& b : _bodies) b.contacts = 0;
    for (const Contact& c : _contacts) {
        ++_bodies[c.a].contacts;
        ++_bodies[c.b].contacts;
    }
}

namespace {
// Every active, enabled component of `target`, in attachment order; components attached by a handler
// wait for the next report.
void Notify(SceneObject* target, SceneObject* other, bool entry) {
    if (!target || !other) return;
    const auto& components = target->Components();
    const std::size_t count = components.size();
    for (std::size_t k = 0; k < count && k < components.size(); ++k) {
        Component& c = *components[k];
        if (!c.WasCreated() || !c.IsActiveAndEnabled()) continue;
        if (entry)
            CallStep(c, &Component::OnTriggerEntry, *other, "OnTriggerEntry");
        else
            CallStep(c, &Component::OnTriggerExit, *other, "OnTriggerExit");
    }
}
}  // namespace

void PhysicsWorld::Deliver() {
    for (std::size_t k = 0; k < _exits.size(); ++k) {
        const Exit e = _exits[k];
        Notify(e.a, e.b, false);
        Notify(e.b, e.a, false);
    }
    // Handlers may register colliders (the body list may grow), so bodies are read by slot each time.
    const auto live = [this](std::uint32_t slot) {
        const Body& b = _bodies[slot];
        return b.collider && b.collider->IsActiveAndEnabled();
    };
    for (std::size_t k = 0; k < _entries.size(); ++k) {
        Contact& c = _contacts[_entries[k]];
        if (!live(c.a) || !live(c.b)) continue;
        c.reported = true;
        SceneObject* a = _bodies[c.a].owner;
        SceneObject* b = _bodies[c.b].owner;
        Notify(a, b, true);
        if (live(c.a) && live(c.b)) Notify(b, a, true);
    }
}

// ---- Ray casts -------------------------------------------------------------------------------------

bool PhysicsWorld::TryHit(std::uint32_t slot, const ColliderVolume& volume, const Ray& ray, float maxDistance,
                          std::uint32_t layerMask, TriggerQuery triggers, float& best, Vec3& normal) const {
    const Body& b = _bodies[slot];
    if (!b.collider || !b.collider->IsActiveAndEnabled()) return false;
    if (triggers == TriggerQuery::Ignore && b.collider->IsTrigger) return false;
    const int layer = b.owner->Layer();
    if (layer < 0 || layer > 31 || ((layerMask >> layer) & 1u) == 0) return false;
    float t = 0;
    Vec3 n;
    if (!IntersectRay(volume, ray, std::min(best, maxDistance), t, n)) return false;
    best = t;
    normal = n;
    return true;
}

bool PhysicsWorld::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, std::uint32_t layerMask,
                           TriggerQuery triggers) {
    hit = {};
    const float length = ray.direction.Length();
    if (!(length > 1e-5f) || !std::isfinite(length) || !(maxDistance >= 0)) return false;
    const Vec3 o = ray.origin;
    if (!std::isfinite(o.x) || !std::isfinite(o.y) || !std::isfinite(o.z)) return false;
    const Ray unit{o, ray.direction / length};
    float best = maxDistance;
    Vec3 normal;
    std::int64_t found = -1;
    const auto consider = [&](std::uint32_t slot, const ColliderVolume& volume) {
        // Among equally near hits the earlier-registered collider wins, whatever order the cells gave.
        float t = best;
        Vec3 n;
        if (!TryHit(slot, volume, unit, maxDistance, layerMask, triggers, t, n)) return;
        if (found >= 0 && t == best && _bodies[slot].serial > _bodies[static_cast<std::size_t>(found)].serial) return;
        best = t;
        normal = n;
        found = slot;
    };
    _grid->ForEachAlong(unit, maxDistance, best, [&](std::uint32_t slot) {
        if (_bodies[slot].inGrid) consider(slot, _bodies[slot].volume);
    });
    for (std::size_t k = 0; k < _pending.size(); ++k) {
        const std::uint32_t slot = _pending[k];
        if (_bodies[slot].collider) consider(slot, _bodies[slot].collider->Volume());
    }
    if (found < 0) return false;
    const Body& b = _bodies[static_cast<std::size_t>(found)];
    hit.point = unit.At(best);
    hit.distance = best;
    hit.normal = normal;
    hit.object = RefTo(b.owner);
    hit.collider = RefTo(b.collider);
    return true;
}

}  // namespace engine
