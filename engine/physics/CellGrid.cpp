#include "engine/physics/CellGrid.h"

namespace engine {
namespace {
constexpr std::int64_t kMaxCells = 256;   // more than this and a collider joins the short list
constexpr float kLimit = 1 << 24;          // cell coordinates beyond this do not fit a float exactly
constexpr std::int64_t kDenseCells = 1 << 14;  // a table of up to this many cells (or 4 per entry) is dense
}  // namespace

bool CellTable::RangeOf(Vec3 lo, Vec3 hi, Range& r) {
    std::int32_t c[4];
    const float v[4] = {lo.x, lo.z, hi.x, hi.z};
    for (int k = 0; k < 4; ++k) {
        const float q = v[k] * kInverseCell;
        if (!(q > -kLimit && q < kLimit)) return false;  // also false for NaN
        c[k] = FloorOf(q);
    }
    r = {c[0], c[1], c[2], c[3]};
    if (r.x1 < r.x0 || r.z1 < r.z0) return false;
    return static_cast<std::int64_t>(r.x1 - r.x0 + 1) * (r.z1 - r.z0 + 1) <= kMaxCells;
}

void CellTable::Clear() {
    _items.clear();
    _oversized.clear();
    _entries.clear();
    _bucketStart.clear();
    _mask = 0;
    _rowLength = 0;
    _dense = false;
    _any = false;
}

void CellTable::Add(std::uint32_t slot, Vec3 lo, Vec3 hi) {
    Range r{};
    if (!RangeOf(lo, hi, r)) {
        _oversized.push_back(slot);
        return;
    }
    _items.push_back({{lo.x, lo.z, hi.x, hi.z, slot}, r});
    if (!_any) {
        _occupied = r;
        _any = true;
        return;
    }
    _occupied = {std::min(_occupied.x0, r.x0), std::min(_occupied.z0, r.z0), std::max(_occupied.x1, r.x1),
                 std::max(_occupied.z1, r.z1)};
}

// Counting sort of the items' cells into buckets: count, turn counts into ends, then fill each
// bucket from its end down.
void CellTable::Build() {
    std::size_t total = 0;
    for (const Item& item : _items)
        total += static_cast<std::size_t>(item.r.x1 - item.r.x0 + 1) * static_cast<std::size_t>(item.r.z1 - item.r.z0 + 1);
    std::uint32_t buckets = 0;
    const std::int64_t rows = static_cast<std::int64_t>(_occupied.x1) - _occupied.x0 + 1;
    const std::int64_t columns = static_cast<std::int64_t>(_occupied.z1) - _occupied.z0 + 1;
    _dense = _any && rows * columns <= std::max<std::int64_t>(kDenseCells, 4 * static_cast<std::int64_t>(total));
    if (_dense) {
        _rowLength = static_cast<std::uint32_t>(columns);
        buckets = static_cast<std::uint32_t>(rows * columns);
    } else {
        buckets = 64;
        while (buckets < total * 2) buckets *= 2;
        _mask = buckets - 1;
    }
    _bucketStart.assign(buckets + 1, 0);
    for (const Item& item : _items)
        for (std::int32_t x = item.r.x0; x <= item.r.x1; ++x)
            for (std::int32_t z = item.r.z0; z <= item.r.z1; ++z) ++_bucketStart[Bucket(x, z)];
    std::uint32_t sum = 0;
    for (std::uint32_t b = 0; b <= buckets; ++b) {
        sum += _bucketStart[b];
        _bucketStart[b] = sum;
    }
    _entries.resize(total);
    for (const Item& item : _items)
        for (std::int32_t x = item.r.x0; x <= item.r.x1; ++x)
            for (std::int32_t z = item.r.z0; z <= item.r.z1; ++z) _entries[--_bucketStart[Bucket(x, z)]] = item.e;
}

}  // namespace engine
