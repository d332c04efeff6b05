#pragma once
// Inside the physics module: the uniform grid over the x-z plane behind the world's pair search and
// ray casts. Not part of the module's interface.
//
//   CellTable   one hashed table of cells, filled by counting sort (no allocation once grown); a bucket
//               may hold colliders of several cells, which the exact tests filter out
//   CellGrid    a band of two tables for each layer, one for colliders at rest (rebuilt only when that
//               set changes) and one for the rest (rebuilt every step); a query visits the bands of the
//               layers it asks for, each collider once
//
// Colliders that would cover too many cells (a ground plane, a level-wide volume) are kept in a short
// list that every query of their band visits. A collider may be listed in two tables (it left the
// resting set since the last rebuild, perhaps for another layer's band): queries only ever need a
// superset, and each collider is visited once.

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Math.h"

namespace engine {

class CellTable {
public:
    static constexpr float kCellSize = 8;  // scene units: a few characters wide, a building a few cells
    static constexpr float kInverseCell = 1 / kCellSize;  // exact: the size is a power of two
    struct Range {
        std::int32_t x0, z0, x1, z1;
    };

    void Clear();
    void Add(std::uint32_t slot, Vec3 lo, Vec3 hi);
    void Build();

    [[nodiscard]] bool Any() const noexcept { return _any; }            // holds a collider in cells
    [[nodiscard]] const Range& Occupied() const noexcept { return _occupied; }  // cells between its colliders
    [[nodiscard]] std::size_t Size() const noexcept { return _items.size() + _oversized.size(); }

    // One collider listed in one cell, with its bounds on the x-z plane at hand.
    struct Entry {
        float loX, loZ, hiX, hiZ;
        std::uint32_t slot;
    };

    template <class Fn>
    void ForCell(std::int32_t x, std::int32_t z, Fn&& fn) const {
        ForCellEntries(x, z, [&fn](const Entry& e) { fn(e.slot); });
    }
    template <class Fn>
    void ForCellEntries(std::int32_t x, std::int32_t z, Fn&& fn) const {
        if (_bucketStart.empty()) return;
        if (_dense && (x < _occupied.x0 || x > _occupied.x1 || z < _occupied.z0 || z > _occupied.z1)) return;
        const std::uint32_t b = Bucket(x, z);
        const Entry* const entries = _entries.data();  // fn cannot change the table: no reload per entry
        for (std::uint32_t k = _bucketStart[b], end = _bucketStart[b + 1]; k < end; ++k) fn(entries[k]);
    }
    // Dense: a bucket holds one cell's colliders and nothing else (or the table is empty).
    [[nodiscard]] bool OneCellABucket() const noexcept { return _dense || _bucketStart.empty(); }
    template <class Fn>
    void ForOversized(Fn&& fn) const {
        for (std::uint32_t slot : _oversized) fn(slot);
    }
    template <class Fn>
    void ForItems(Fn&& fn) const {
        for (const Item& item : _items) fn(item.e.slot);
    }

    [[nodiscard]] static std::int32_t CellOf(float v) { return static_cast<std::int32_t>(std::floor(v * kInverseCell)); }
    // floor() of a value known to fit an int32, without a library call.
    [[nodiscard]] static std::int32_t FloorOf(float q) {
        const auto i = static_cast<std::int32_t>(q);
        return static_cast<float>(i) > q ? i - 1 : i;
    }
    // The cells that bounds lo..hi cover; false when they are too many or not finite.
    [[nodiscard]] static bool RangeOf(Vec3 lo, Vec3 hi, Range& r);

private:
    struct Item {
        Entry e;
        Range r;
    };
    // A dense table has one bucket per cell of the occupied rectangle, row by row; a sparse one
    // (colliders far apart) hashes cells into a power-of-two number of buckets.
    [[nodiscard]] std::uint32_t Bucket(std::int32_t x, std::int32_t z) const {
        if (_dense) return static_cast<std::uint32_t>(x - _occupied.x0) * _rowLength + static_cast<std::uint32_t>(z - _occupied.z0);
        const std::uint32_t h = static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(z) * 19349663u;
        return (h ^ (h >> 15)) & _mask;
    }

    std::vector<Item> _items;
    std::vector<std::uint32_t> _oversized;
    std::vector<std::uint32_t> _bucketStart;  // bucket b holds _entries[_bucketStart[b], _bucketStart[b + 1])
    std::vector<Entry> _entries;
    std::uint32_t _mask = 0;                  // sparse: bucket count - 1
    std::uint32_t _rowLength = 0;             // dense: cells along z
    bool _dense = false;
    Range _occupied{};
    bool _any = false;
};

class CellGrid {
public:
    static constexpr int kBands = 33;  // one for each layer 0..31, and one for every layer outside them
    using BandMask = std::uint64_t;    // bit b: band b
    static constexpr BandMask kAllBands = (BandMask{1} << kBands) - 1;

    [[nodiscard]] static int BandOf(int layer) noexcept { return layer >= 0 && layer < 32 ? layer : 32; }

    // The resting tables are rebuilt together, the moving ones every step: clear, add, build.
    void ClearResting() { Clear(_restingUsed, &Band::resting); }
    void AddResting(int band, std::uint32_t slot, Vec3 lo, Vec3 hi) { Add(_restingUsed, band, &Band::resting, slot, lo, hi); }
    void BuildResting() { Build(_restingUsed, &Band::resting); }
    void ClearMoving() { Clear(_movingUsed, &Band::moving); }
    void AddMoving(int band, std::uint32_t slot, Vec3 lo, Vec3 hi) { Add(_movingUsed, band, &Band::moving, slot, lo, hi); }
    void BuildMoving() { Build(_movingUsed, &Band::moving); }

    void SizeFor(std::size_t slots) {
        if (_stamp.size() < slots) _stamp.resize(slots, 0);
    }

    // Calls fn(slot) once for every collider of the bands in `bands` whose cells meet the bounds lo..hi.
    template <class Fn>
    void ForEachNear(Vec3 lo, Vec3 hi, BandMask bands, Fn&& fn) {
        const std::uint32_t stamp = NextStamp();
        const auto visit = [&](std::uint32_t slot) {
            if (_stamp[slot] == stamp) return;
            _stamp[slot] = stamp;
            fn(slot);
        };
        CellTable::Range r{};
        const bool inCells = CellTable::RangeOf(lo, hi, r);
        ForBands(bands, [&](const Band& band) {
            band.resting.ForOversized(visit);
            band.moving.ForOversized(visit);
            if (!inCells) {
                band.resting.ForItems(visit);
                band.moving.ForItems(visit);
                return;
            }
            for (std::int32_t x = r.x0; x <= r.x1; ++x)
                for (std::int32_t z = r.z0; z <= r.z1; ++z) {
                    band.resting.ForCell(x, z, visit);
                    band.moving.ForCell(x, z, visit);
                }
        });
    }

    // Every collider of the bands in `bands` whose bounds meet lo..hi on the x-z plane, each once: of
    // the cells both cover, only the one holding the low corner of their overlap reports it, so no
    // visit needs remembering and most colliders nearby are passed over on the bounds kept in the cell
    // (where a bucket may hold several cells, or lo..hi covers too many, this falls back to
    // ForEachNear's remembered visits). `inResting(slot)` tells whether the resting table's entry for a
    // collider still stands: one that has left it is listed in a moving table as well.
    template <class Listed, class Fn>
    void ForEachMeeting(Vec3 lo, Vec3 hi, BandMask bands, Listed&& inResting, Fn&& fn) {
        CellTable::Range r{};
        bool exact = CellTable::RangeOf(lo, hi, r);
        ForBands(bands, [&](const Band& band) {
            exact = exact && band.resting.OneCellABucket() && band.moving.OneCellABucket();
        });
        if (!exact) {
            ForEachNear(lo, hi, bands, [&](std::uint32_t slot) { fn(slot); });
            return;
        }
        ForBands(bands, [&](const Band& band) {
            band.resting.ForOversized([&](std::uint32_t slot) {
                if (inResting(slot)) fn(slot);
            });
            band.moving.ForOversized(fn);
            for (std::int32_t x = r.x0; x <= r.x1; ++x)
                for (std::int32_t z = r.z0; z <= r.z1; ++z) {
                    const auto meets = [&](const CellTable::Entry& e) {
                        // Most entries nearby miss, each on a side of its own: one test of all four sides
                        // (no branch to mispredict), then the cell's claim on the pair for the few that meet.
                        const int apart = int(e.loX > hi.x) | int(e.hiX < lo.x) | int(e.loZ > hi.z) | int(e.hiZ < lo.z);
                        if (apart != 0) return false;
                        return CellTable::FloorOf(std::max(lo.x, e.loX) * CellTable::kInverseCell) == x &&
                               CellTable::FloorOf(std::max(lo.z, e.loZ) * CellTable::kInverseCell) == z;
                    };
                    band.resting.ForCellEntries(x, z, [&](const CellTable::Entry& e) {
                        if (meets(e) && inResting(e.slot)) fn(e.slot);
                    });
                    band.moving.ForCellEntries(x, z, [&](const CellTable::Entry& e) {
                        if (meets(e)) fn(e.slot);
                    });
                }
        });
    }

    // Calls fn(slot) once for every collider (of every band) in the cells a unit ray crosses, nearest
    // cells first, until the cells lie farther than `best` (which fn may shorten) or than maxDistance.
    template <class Fn>
    void ForEachAlong(const Ray& ray, float maxDistance, const float& best, Fn&& fn) {
        const std::uint32_t stamp = NextStamp();
        const auto visit = [&](std::uint32_t slot) {
            if (_stamp[slot] == stamp) return;
            _stamp[slot] = stamp;
            fn(slot);
        };
        ForBands(kAllBands, [&](const Band& band) {
            band.resting.ForOversized(visit);
            band.moving.ForOversized(visit);
        });
        CellTable::Range area{};
        if (!Occupied(area)) return;
        constexpr float cell = CellTable::kCellSize;
        const Vec3 o = ray.origin, d = ray.direction;
        const float lo[2] = {static_cast<float>(area.x0) * cell, static_cast<float>(area.z0) * cell};
        const float hi[2] = {static_cast<float>(area.x1 + 1) * cell, static_cast<float>(area.z1 + 1) * cell};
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
        std::int32_t ix = std::clamp(CellTable::CellOf(start.x), area.x0, area.x1);
        std::int32_t iz = std::clamp(CellTable::CellOf(start.z), area.z0, area.z1);
        const std::int32_t stepX = d.x > 0 ? 1 : (d.x < 0 ? -1 : 0);
        const std::int32_t stepZ = d.z > 0 ? 1 : (d.z < 0 ? -1 : 0);
        const float invX = d.x != 0 ? 1.0f / d.x : 0.0f, invZ = d.z != 0 ? 1.0f / d.z : 0.0f;
        float nextX = stepX == 0 ? kInfinityF : (static_cast<float>(ix + (stepX > 0)) * cell - o.x) * invX;
        float nextZ = stepZ == 0 ? kInfinityF : (static_cast<float>(iz + (stepZ > 0)) * cell - o.z) * invZ;
        const float deltaX = stepX == 0 ? kInfinityF : cell * std::abs(invX);
        const float deltaZ = stepZ == 0 ? kInfinityF : cell * std::abs(invZ);
        // A cell is entered once at most: the walk is bounded by the occupied rectangle's perimeter.
        std::int64_t budget = static_cast<std::int64_t>(area.x1 - area.x0) + (area.z1 - area.z0) + 2;
        float enter = t0;
        while (enter <= best && budget-- > 0) {
            ForBands(kAllBands, [&](const Band& band) {
                band.resting.ForCell(ix, iz, visit);
                band.moving.ForCell(ix, iz, visit);
            });
            if (stepX == 0 && stepZ == 0) return;
            if (nextX < nextZ) {
                if (nextX > t1) return;
                enter = nextX;
                nextX += deltaX;
                ix += stepX;
                if (ix < area.x0 || ix > area.x1) return;
            } else {
                if (nextZ > t1) return;
                enter = nextZ;
                nextZ += deltaZ;
                iz += stepZ;
                if (iz < area.z0 || iz > area.z1) return;
            }
        }
    }

private:
    static constexpr float kInfinityF = std::numeric_limits<float>::infinity();

    struct Band {
        CellTable resting;
        CellTable moving;
    };
    using Table = CellTable Band::*;

    template <class Fn>
    void ForBands(BandMask bands, Fn&& fn) const {
        for (BandMask m = bands & (_restingUsed | _movingUsed); m != 0; m &= m - 1) fn(_bands[std::countr_zero(m)]);
    }
    void Clear(BandMask& used, Table table) {
        for (BandMask m = used; m != 0; m &= m - 1) (_bands[std::countr_zero(m)].*table).Clear();
        used = 0;
    }
    void Add(BandMask& used, int band, Table table, std::uint32_t slot, Vec3 lo, Vec3 hi) {
        used |= BandMask{1} << band;
        (_bands[band].*table).Add(slot, lo, hi);
    }
    void Build(BandMask used, Table table) {
        for (BandMask m = used; m != 0; m &= m - 1) (_bands[std::countr_zero(m)].*table).Build();
    }

    // The cells between every band's colliders.
    [[nodiscard]] bool Occupied(CellTable::Range& area) const {
        bool any = false;
        ForBands(kAllBands, [&](const Band& band) {
            for (const CellTable* table : {&band.resting, &band.moving}) {
                if (!table->Any()) continue;
                const auto& a = table->Occupied();
                area = any ? CellTable::Range{std::min(area.x0, a.x0), std::min(area.z0, a.z0), std::max(area.x1, a.x1),
                                              std::max(area.z1, a.z1)}
                           : a;
                any = true;
            }
        });
        return any;
    }
    [[nodiscard]] std::uint32_t NextStamp() {
        if (++_stampNow == 0) {
            std::fill(_stamp.begin(), _stamp.end(), 0u);
            _stampNow = 1;
        }
        return _stampNow;
    }

    std::array<Band, kBands> _bands;
    BandMask _restingUsed = 0, _movingUsed = 0;  // bands whose tables hold colliders
    std::vector<std::uint32_t> _stamp;  // by slot: the query that last visited it
    std::uint32_t _stampNow = 0;
};

}  // namespace engine
