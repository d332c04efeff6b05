#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/core/AtScopeExit.h"
#include "engine/core/Scene.h"
#include "engine/physics/CellGrid.h"
#include "engine/physics/Physics.h"

namespace engine {

// One registered collider, with what the last step found. A slot outlives its collider until the step
// after its destruction, so that the exits it causes can still name its object.
// What every candidate pair reads, kept apart from the bodies so that a pair search stays within a
// small, dense array.
struct PhysicsWorld::Near {
    Vec3 lo, hi;                           // axis-aligned bounds of the volume
    const SceneObject* root = nullptr;     // the top of its object's hierarchy, as of this step
    bool live = false;                     // active and enabled at the last step
    bool dirty = false;                    // its liveness, shape, place, layer or trigger flag changed in this step
    bool trigger = false;
    std::uint8_t band = 0;                 // its layer's band in the grid, as of this step
};

struct PhysicsWorld::Body {
    bool dead = false;                     // its collider has been destroyed
    bool free = false;                     // the slot waits for reuse
    bool inGrid = false;                   // the grid holds it under this volume
    bool placed = false;                   // a step has read its volume
    bool resting = false;                  // listed in the grid's table of colliders at rest
    std::uint16_t rest = 0;                // steps in a row without any change, up to kRestSteps
    std::uint32_t serial = 0;              // registration order
    Collider* collider = nullptr;          // null once the collider is destroyed
    SceneObject* owner = nullptr;          // the collider's object, while the collider lives
    ColliderVolume volume;
    // Read rarely.
    std::uint32_t contacts = 0;            // pairs it is in, as of the last step
    Ref<SceneObject> ownerRef;             // after the collider's destruction: its object, if that lives on
    std::shared_ptr<SceneObject> departed; // ... and the record handed over in its place once it is gone
};

namespace {
// Steps without change after which a collider counts as at rest (buildings, walls, idle characters):
// the table of resting colliders is rebuilt only when that set has changed by a good part.
constexpr std::uint16_t kRestSteps = 30;
constexpr std::uint32_t kAhead = 6;
}  // namespace

PhysicsWorld* PhysicsWorld::Find(const Scene& scene) { return scene.FindService<PhysicsWorld>(); }

PhysicsWorld& PhysicsWorld::Of(Scene& scene) { return scene.Service<PhysicsWorld>(); }

// ---- The world -------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Scene& /*scene*/) : _grid(std::make_unique<CellGrid>()) { _meets.fill(CellGrid::kAllBands); }

void PhysicsWorld::SetLayersMeet(int a, int b, bool meet) {
    for (const int layer : {a, b})
        if (layer < 0 || layer > 31)
            throw std::out_of_range("PhysicsWorld::SetLayersMeet: layer " + std::to_string(layer) +
                                    " is outside 0..31 (colliders of other layers meet every layer)");
    if (LayersMeet(a, b) == meet) return;
    const auto bit = [](int layer) { return CellGrid::BandMask{1} << layer; };
    if (meet) {
        _meets[a] |= bit(b);
        _meets[b] |= bit(a);
    } else {
        _meets[a] &= ~bit(b);
        _meets[b] &= ~bit(a);
    }
    _meetingChanged = true;
}

bool PhysicsWorld::LayersMeet(int a, int b) const noexcept {
    return ((_meets[CellGrid::BandOf(a)] >> CellGrid::BandOf(b)) & 1u) != 0;
}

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
        _near.emplace_back();
    }
    Body& b = _bodies[slot];
    b = Body{};
    _near[slot] = Near{};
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

void PhysicsWorld::Prefetch(const Body& b) {
#if defined(__GNUC__) || defined(__clang__)
    if (b.collider) {
        __builtin_prefetch(b.collider);
        __builtin_prefetch(b.owner);
        __builtin_prefetch(reinterpret_cast<const char*>(b.owner) + 64);
        __builtin_prefetch(reinterpret_cast<const char*>(b.owner) + 128);
    }
#else
    (void)b;
#endif
}

// Reads every collider where its object stands, and rebuilds the grid: the moving table every step,
// the resting one when enough colliders have come to rest or left it since its last rebuild.
void PhysicsWorld::RefreshBodies() {
    _dying.clear();
    _changed.clear();
    _unsettled.clear();
    _grid->SizeFor(_bodies.size());
    // Layers that have come to meet, or stopped meeting, since the last step: every pair is searched again.
    const bool meetingChanged = _meetingChanged;
    _meetingChanged = false;
    std::size_t waiting = 0;
    for (std::uint32_t i = 0; i < _bodies.size(); ++i) {
        Body& b = _bodies[i];
        Near& n = _near[i];
        // Colliders and their objects lie all over the heap: ask for the ones a few bodies ahead now.
        if (i + kAhead < _bodies.size()) Prefetch(_bodies[i + kAhead]);
        if (b.free) continue;
        b.inGrid = false;
        if (b.dead) {
            n.dirty = true;
            n.live = false;
            if (b.resting) ++_restingStale;
            b.resting = false;
            _dying.push_back(i);
            continue;
        }
        const bool live = b.collider->IsActiveAndEnabled();
        const bool trigger = b.collider->IsTrigger;
        const ColliderVolume volume = b.collider->Volume();
        const bool moved = !b.placed || !(volume == b.volume);
        const auto band = static_cast<std::uint8_t>(CellGrid::BandOf(b.owner->Layer()));
        const bool reclassed = trigger != n.trigger || band != n.band;
        b.placed = true;
        n.dirty = live != n.live || (live && (reclassed || moved || meetingChanged));
        if (live != n.live || reclassed || moved) {
            b.rest = 0;
            if (b.resting) ++_restingStale;
            b.resting = false;
        } else if (b.rest < kRestSteps) {
            ++b.rest;
        }
        n.live = live;
        n.trigger = trigger;
        n.band = band;
        // An object and its ancestors share a top: a pair under two tops is never one hierarchy,
        // which the pair search then sees without walking either object's parents.
        const SceneObject* top = b.owner;
        while (const SceneObject* up = top->Parent()) top = up;
        n.root = top;
        if (moved) {
            b.volume = volume;
            const Bounds bounds = volume.WorldBounds();
            n.lo = bounds.Min();
            n.hi = bounds.Max();
        }
        b.inGrid = true;
        if (n.dirty && n.live) _changed.push_back(i);
        if (!b.resting) {
            _unsettled.push_back(i);
            if (b.rest >= kRestSteps) ++waiting;
        }
    }
    const std::size_t threshold = 8 + _restingCount / 4;
    if (waiting >= threshold || _restingStale >= threshold) {
        _grid->ClearResting();
        _restingCount = 0;
        _restingStale = 0;
        for (std::uint32_t i = 0; i < _bodies.size(); ++i) {
            Body& b = _bodies[i];
            b.resting = b.inGrid && b.rest >= kRestSteps;
            if (!b.resting) continue;
            _grid->AddResting(_near[i].band, i, _near[i].lo, _near[i].hi);
            ++_restingCount;
        }
        _grid->BuildResting();
    }
    _grid->ClearMoving();
    for (std::uint32_t i : _unsettled)
        if (!_bodies[i].resting) _grid->AddMoving(_near[i].band, i, _near[i].lo, _near[i].hi);
    _grid->BuildMoving();
    _pending.clear();
}

// The overlapping pairs of this step, sorted by key: pairs whose colliders both stayed as they were
// keep their state; every pair with a changed collider is tested again.
void PhysicsWorld::FindContacts() {
    _kept.clear();
    _found.clear();
    for (const Contact& c : _contacts)
        if (!_near[c.a].dirty && !_near[c.b].dirty) _kept.push_back(c);
    const auto inResting = [this](std::uint32_t j) { return _bodies[j].resting; };
    OrderByCell(_changed);
    for (std::uint32_t i : _changed)
        _grid->ForEachMeeting(_near[i].lo, _near[i].hi, _meets[_near[i].band], inResting,
                              [this, i](std::uint32_t j) { TestCandidate(i, j); });
    SortByKey(_found, _sortScratch, _nextSerial);
    const auto byKey = [](const Contact& x, const Contact& y) { return x.key < y.key; };
    _next.clear();
    std::merge(_kept.begin(), _kept.end(), _found.begin(), _found.end(), std::back_inserter(_next), byKey);
}

// Slots in the order of the grid cells their bounds begin in, row by row: one query after another
// then reads the same few cells, which stay in the caches, where slot order would read cells all
// over the grid. The pairs found are sorted by key afterwards, so the order changes no result.
void PhysicsWorld::OrderByCell(std::vector<std::uint32_t>& slots) {
    if (slots.size() < 256) return;
    constexpr float kLimit = 1 << 24;
    const auto cellOf = [](float v) {
        const float q = v * CellTable::kInverseCell;
        return q > -kLimit && q < kLimit ? CellTable::FloorOf(q) : 0;  // far off or not a number: any cell will do
    };
    _cellKeys.resize(slots.size());
    std::int32_t x0 = 0, z0 = 0, x1 = 0, z1 = 0;
    for (std::size_t k = 0; k < slots.size(); ++k) {
        const Near& n = _near[slots[k]];
        const std::int32_t x = cellOf(n.lo.x), z = cellOf(n.lo.z);
        _cellKeys[k] = {x, z};
        if (k == 0 || x < x0) x0 = x;
        if (k == 0 || x > x1) x1 = x;
        if (k == 0 || z < z0) z0 = z;
        if (k == 0 || z > z1) z1 = z;
    }
    const std::int64_t columns = static_cast<std::int64_t>(z1) - z0 + 1;
    const std::int64_t cells = (static_cast<std::int64_t>(x1) - x0 + 1) * columns;
    if (cells > std::max<std::int64_t>(1 << 16, 4 * static_cast<std::int64_t>(slots.size()))) return;  // spread too thin to gain
    _cellCount.assign(static_cast<std::size_t>(cells) + 1, 0);
    const auto keyOf = [&](std::size_t k) {
        return static_cast<std::size_t>((static_cast<std::int64_t>(_cellKeys[k].first) - x0) * columns + (_cellKeys[k].second - z0));
    };
    for (std::size_t k = 0; k < slots.size(); ++k) ++_cellCount[keyOf(k) + 1];
    for (std::size_t c = 1; c < _cellCount.size(); ++c) _cellCount[c] += _cellCount[c - 1];
    _slotScratch.resize(slots.size());
    for (std::size_t k = 0; k < slots.size(); ++k) _slotScratch[_cellCount[keyOf(k)]++] = slots[k];
    slots.swap(_slotScratch);
}

// Keys are two serials below `serials`, so only their low bits differ: a least-significant-digit
// radix sort over those bits, 11 at a time, in place of a comparison sort (keys are unique, so the
// order is the same). Small lists are sorted as usual.
void PhysicsWorld::SortByKey(std::vector<Contact>& contacts, std::vector<Contact>& scratch, std::uint32_t serials) {
    const auto byKey = [](const Contact& x, const Contact& y) { return x.key < y.key; };
    if (contacts.size() < 256) {
        std::sort(contacts.begin(), contacts.end(), byKey);
        return;
    }
    int bits = 1;
    while (bits < 32 && (std::uint64_t{1} << bits) < serials) ++bits;
    constexpr int kDigit = 11;
    constexpr std::size_t kBuckets = std::size_t{1} << kDigit;
    std::array<std::uint32_t, kBuckets> count{};
    scratch.resize(contacts.size());
    const auto digitAt = [](std::uint64_t key, int shift) {
        return static_cast<std::size_t>(key >> shift) & (kBuckets - 1);
    };
    // The low serial sits in bits 0..31, the high one from bit 32 on: digits over both used ranges.
    const auto pass = [&](int shift) {
        count.fill(0);
        for (const Contact& c : contacts) ++count[digitAt(c.key, shift)];
        std::uint32_t sum = 0;
        for (std::uint32_t& n : count) {
            const std::uint32_t here = n;
            n = sum;
            sum += here;
        }
        for (const Contact& c : contacts) scratch[count[digitAt(c.key, shift)]++] = c;
        contacts.swap(scratch);
    };
    for (int shift = 0; shift < bits; shift += kDigit) pass(shift);
    for (int shift = 32; shift < 32 + bits; shift += kDigit) pass(shift);
}

void PhysicsWorld::TestCandidate(std::uint32_t self, std::uint32_t other) {
    if (self == other) return;
    const Near& a = _near[self];
    const Near& o = _near[other];
    if (!o.live) return;
    if (o.dirty && other < self) return;  // both changed: the pair is tested from the lower slot
    if (!a.trigger && !o.trigger) return;
    if (a.lo.x > o.hi.x || a.hi.x < o.lo.x || a.lo.y > o.hi.y || a.hi.y < o.lo.y || a.lo.z > o.hi.z || a.hi.z < o.lo.z)
        return;
    const Body& ba = _bodies[self];
    const Body& bo = _bodies[other];
    if (!Overlap(ba.volume, bo.volume) || (a.root == o.root && Related(*ba.owner, *bo.owner))) return;
    const bool selfFirst = ba.serial < bo.serial;
    const std::uint32_t first = selfFirst ? self : other, second = selfFirst ? other : self;
    const std::uint64_t key = static_cast<std::uint64_t>(_bodies[first].serial) << 32 | _bodies[second].serial;
    _found.push_back({key, first, second, false});
}

bool PhysicsWorld::Related(const SceneObject& a, const SceneObject& b) {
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
            --_bodies[gone.a].contacts;
            --_bodies[gone.b].contacts;
        } else if (i == _contacts.size() || _next[j].key < _contacts[i].key) {
            ++_bodies[_next[j].a].contacts;
            ++_bodies[_next[j].b].contacts;
            _entries.push_back(static_cast<std::uint32_t>(j++));
        } else {
            _next[j].reported = _contacts[i].reported;
            if (!_next[j].reported) _entries.push_back(static_cast<std::uint32_t>(j));
            ++i;
            ++j;
        }
    }
    _contacts.swap(_next);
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

namespace {
// Whether a unit ray passes through the box lo..hi within `limit` (slabs; a ray starting inside counts).
[[nodiscard]] bool RayMeetsBounds(const Ray& ray, Vec3 lo, Vec3 hi, float limit) {
    const float o[3] = {ray.origin.x, ray.origin.y, ray.origin.z};
    const float d[3] = {ray.direction.x, ray.direction.y, ray.direction.z};
    const float l[3] = {lo.x, lo.y, lo.z}, h[3] = {hi.x, hi.y, hi.z};
    float t0 = 0, t1 = limit;
    return ClipToSlabs(o, d, l, h, t0, t1);
}
}  // namespace

// The geometry first (the volume is at hand), the collider's own state only for a hit.
bool PhysicsWorld::TryHit(std::uint32_t slot, const ColliderVolume& volume, const Ray& ray, float maxDistance,
                          std::uint32_t layerMask, TriggerQuery triggers, float& best, Vec3& normal) const {
    float t = 0;
    Vec3 n;
    if (!IntersectRay(volume, ray, std::min(best, maxDistance), t, n)) return false;
    const Body& b = _bodies[slot];
    if (!b.collider || !b.collider->IsActiveAndEnabled()) return false;
    if (triggers == TriggerQuery::Ignore && b.collider->IsTrigger) return false;
    const int layer = b.owner->Layer();
    if (layer < 0 || layer > 31 || ((layerMask >> layer) & 1u) == 0) return false;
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
        if (_bodies[slot].inGrid && RayMeetsBounds(unit, _near[slot].lo, _near[slot].hi, best))
            consider(slot, _bodies[slot].volume);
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
