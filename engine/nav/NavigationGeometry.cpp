#include <algorithm>
#include <cassert>
#include <cmath>
#include <string>

#include "engine/core/Geometry.h"
#include "engine/core/Log.h"
#include "engine/nav/Navigation.h"

namespace engine {

namespace {

// Points this near a rectangle's edge count as on it: grid coordinates far from the origin carry
// rounding of that order, and a millimetre decides nothing in a game.
constexpr float kEps = 1e-3f;
constexpr long long kMaxCells = 16LL * 1024 * 1024;
// Rectangles are at most this many cells along a side: a long street cut into pieces gives the
// search portals to choose between instead of one entry for its whole length (paths come out
// shorter, at some cost in search time).
constexpr int kMaxRun = 64;

[[nodiscard]] float Dot2(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
[[nodiscard]] float Len2(Vec2 a) { return std::sqrt(Dot2(a, a)); }
[[nodiscard]] Vec2 Perp(Vec2 a) { return {-a.y, a.x}; }
// Positive when c lies left of the way from a to b.
[[nodiscard]] float Cross(Vec2 a, Vec2 b, Vec2 c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); }
[[nodiscard]] Vec2 Flat(Vec3 p) { return {p.x, p.z}; }
[[nodiscard]] float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

// An axis that is a quarter turn within rounding becomes exact, so boxes on the grid stay exact.
[[nodiscard]] ObstacleFootprint Squared(ObstacleFootprint f) {
    if (f.shape != ObstacleFootprint::Shape::Box) return f;
    if (std::fabs(f.axis.y) < 1e-6f) {
        f.axis = {1, 0};
    } else if (std::fabs(f.axis.x) < 1e-6f) {
        f.axis = {1, 0};
        f.halfSize = {f.halfSize.y, f.halfSize.x};
    }
    return f;
}

// Distance from a point to an oriented box (0 inside).
[[nodiscard]] float PointBoxDistance(Vec2 p, const ObstacleFootprint& box) {
    const Vec2 d = p - box.center;
    const float u = std::fabs(Dot2(d, box.axis)) - box.halfSize.x;
    const float v = std::fabs(Dot2(d, Perp(box.axis))) - box.halfSize.y;
    const float du = u > 0 ? u : 0, dv = v > 0 ? v : 0;
    return std::sqrt(du * du + dv * dv);
}

// Distance from a point to an axis-aligned rectangle (0 inside).
[[nodiscard]] float PointRectDistance(Vec2 p, Vec2 lo, Vec2 hi) {
    const float dx = std::max({lo.x - p.x, 0.0f, p.x - hi.x});
    const float dz = std::max({lo.y - p.y, 0.0f, p.y - hi.y});
    return std::sqrt(dx * dx + dz * dz);
}

// Whether the interiors of an oriented box and an axis-aligned rectangle overlap (separating axes).
[[nodiscard]] bool BoxOverlapsRect(const ObstacleFootprint& box, Vec2 lo, Vec2 hi) {
    const Vec2 u = box.axis, v = Perp(box.axis);
    const Vec2 eu = u * box.halfSize.x, ev = v * box.halfSize.y;
    // The box's extent along x and z.
    const float ex = std::fabs(eu.x) + std::fabs(ev.x), ez = std::fabs(eu.y) + std::fabs(ev.y);
    if (box.center.x + ex <= lo.x || box.center.x - ex >= hi.x) return false;
    if (box.center.y + ez <= lo.y || box.center.y - ez >= hi.y) return false;
    // The rectangle's extent along the box's axes.
    const Vec2 c = (lo + hi) * 0.5f, h = (hi - lo) * 0.5f;
    const Vec2 d = c - box.center;
    if (std::fabs(Dot2(d, u)) >= box.halfSize.x + h.x * std::fabs(u.x) + h.y * std::fabs(u.y)) return false;
    if (std::fabs(Dot2(d, v)) >= box.halfSize.y + h.x * std::fabs(v.x) + h.y * std::fabs(v.y)) return false;
    return true;
}

// Whether an obstacle comes nearer than `clearance` to the cell [lo, hi] (overlap of interiors
// counts as 0).
[[nodiscard]] bool Blocks(const ObstacleFootprint& f, Vec2 lo, Vec2 hi, float clearance) {
    if (f.shape == ObstacleFootprint::Shape::Circle) {
        const float reach = f.radius + clearance;
        const float dx = std::max({lo.x - f.center.x, 0.0f, f.center.x - hi.x});
        const float dz = std::max({lo.y - f.center.y, 0.0f, f.center.y - hi.y});
        return dx * dx + dz * dz < reach * reach;
    }
    if (f.axis.x == 1 && f.axis.y == 0) {
        // Gaps between the box and the cell along x and z; negative where they overlap.
        const float gx = std::max(f.center.x - f.halfSize.x - hi.x, lo.x - (f.center.x + f.halfSize.x));
        const float gz = std::max(f.center.y - f.halfSize.y - hi.y, lo.y - (f.center.y + f.halfSize.y));
        if (gx < 0 && gz < 0) return true;
        const float dx = gx > 0 ? gx : 0, dz = gz > 0 ? gz : 0;
        return dx * dx + dz * dz < clearance * clearance;
    }
    if (BoxOverlapsRect(f, lo, hi)) return true;
    if (clearance <= 0) return false;
    // Apart: the nearest pair is a corner of one and a point of the other.
    float nearest = PointBoxDistance(lo, f);
    nearest = std::min(nearest, PointBoxDistance(hi, f));
    nearest = std::min(nearest, PointBoxDistance({lo.x, hi.y}, f));
    nearest = std::min(nearest, PointBoxDistance({hi.x, lo.y}, f));
    const Vec2 eu = f.axis * f.halfSize.x, ev = Perp(f.axis) * f.halfSize.y;
    for (const Vec2 corner : {f.center + eu + ev, f.center + eu - ev, f.center - eu + ev, f.center - eu - ev})
        nearest = std::min(nearest, PointRectDistance(corner, lo, hi));
    return nearest < clearance;
}

// Where a way from p crossing an axis-aligned portal [a, b] toward t is shortest: the crossing of
// the line from p to t (or to t mirrored, when both lie on one side), kept on the portal.
[[nodiscard]] Vec2 Crossing(Vec2 p, Vec2 t, Vec2 a, Vec2 b) {
    if (a.x == b.x) {  // a portal along z at x = a.x
        const float x = a.x;
        float tx = t.x;
        if ((p.x - x) * (tx - x) > 0) tx = 2 * x - tx;
        float z = p.y;
        if (tx != p.x) z = p.y + (t.y - p.y) * ((x - p.x) / (tx - p.x));
        return {x, Clamp(z, a.y, b.y)};
    }
    const float z = a.y;
    float tz = t.y;
    if ((p.y - z) * (tz - z) > 0) tz = 2 * z - tz;
    float x = p.x;
    if (tz != p.y) x = p.x + (t.x - p.x) * ((z - p.y) / (tz - p.y));
    return {Clamp(x, a.x, b.x), z};
}

// The part [t0, t1] of the segment a + (b − a)·t, t in [0, 1], inside the closed box [lo, hi]
// widened by kEps; false when it misses.
[[nodiscard]] bool Clip(Vec2 a, Vec2 b, Vec2 lo, Vec2 hi, float& t0, float& t1) {
    t0 = 0;
    t1 = 1;
    const float d[2] = {b.x - a.x, b.y - a.y};
    const float o[2] = {a.x, a.y};
    const float mn[2] = {lo.x - kEps, lo.y - kEps};
    const float mx[2] = {hi.x + kEps, hi.y + kEps};
    return ClipToSlabs(o, d, mn, mx, t0, t1);
}

}  // namespace

ObstacleFootprint ObstacleFootprint::Box(Vec2 center, Vec2 halfSize, Vec2 axis) {
    ObstacleFootprint f;
    f.shape = Shape::Box;
    f.center = center;
    f.halfSize = halfSize;
    f.axis = axis;
    return f;
}

ObstacleFootprint ObstacleFootprint::Circle(Vec2 center, float radius) {
    ObstacleFootprint f;
    f.shape = Shape::Circle;
    f.center = center;
    f.radius = radius;
    return f;
}

// ---- building ---------------------------------------------------------------------------------

void NavigationGeometry::Build(std::span<const WalkableArea> areas, std::span<const ObstacleFootprint> obstacles,
                               float clearance, float cellSize) {
    _clearance = clearance > 0 ? clearance : 0;
    _cell = cellSize > 0 ? cellSize : kDefaultCellSize;
    _rects.clear();
    _links.clear();
    _rectOf.clear();
    _piece.clear();
    _width = _depth = 0;
    _height = areas.empty() ? 0 : areas.front().height;
    if (areas.empty()) return;

    // The grid spans every area; its origin sits on a multiple of the cell size so that obstacles
    // placed on round coordinates fall on cell edges.
    Vec2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
    for (const WalkableArea& a : areas) {
        const Vec2 u = a.axis * a.halfSize.x, v = Perp(a.axis) * a.halfSize.y;
        const float ex = std::fabs(u.x) + std::fabs(v.x), ez = std::fabs(u.y) + std::fabs(v.y);
        lo = {std::min(lo.x, a.center.x - ex), std::min(lo.y, a.center.y - ez)};
        hi = {std::max(hi.x, a.center.x + ex), std::max(hi.y, a.center.y + ez)};
    }
    for (;;) {
        _origin = {std::floor(lo.x / _cell) * _cell, std::floor(lo.y / _cell) * _cell};
        _width = std::max(1, static_cast<int>(std::ceil((hi.x - _origin.x) / _cell)));
        _depth = std::max(1, static_cast<int>(std::ceil((hi.y - _origin.y) / _cell)));
        if (static_cast<long long>(_width) * _depth <= kMaxCells) break;
        Log::Warning("navigation: the walkable ground at cell size " + std::to_string(_cell) +
                     " needs more than 16 million cells; using twice the cell size");
        _cell *= 2;
    }
    Rasterize(areas, obstacles);
    MergeRects();
    LinkRects();
    // Pieces of ground that reach each other, numbered in rectangle order.
    _piece.assign(_rects.size(), -1);
    std::vector<int> stack;
    int pieces = 0;
    for (std::size_t seed = 0; seed < _rects.size(); ++seed) {
        if (_piece[seed] >= 0) continue;
        _piece[seed] = pieces;
        stack.push_back(static_cast<int>(seed));
        while (!stack.empty()) {
            const Rect& r = _rects[static_cast<std::size_t>(stack.back())];
            stack.pop_back();
            for (int i = r.firstLink; i < r.firstLink + r.linkCount; ++i) {
                const int to = _links[static_cast<std::size_t>(i)].to;
                if (_piece[static_cast<std::size_t>(to)] < 0) {
                    _piece[static_cast<std::size_t>(to)] = pieces;
                    stack.push_back(to);
                }
            }
        }
        ++pieces;
    }
    _nodes.assign(_links.size() + 1, Node{});
    _stamp = 0;
}

void NavigationGeometry::Rasterize(std::span<const WalkableArea> areas, std::span<const ObstacleFootprint> obstacles) {
    // _rectOf holds 0 for walkable, -1 for blocked until the merge numbers the rectangles.
    _rectOf.assign(static_cast<std::size_t>(_width) * _depth, -1);
    auto cellLo = [&](int x, int z) { return Vec2{_origin.x + x * _cell, _origin.y + z * _cell}; };
    auto cellRange = [&](float minX, float minZ, float maxX, float maxZ, int& x0, int& z0, int& x1, int& z1) {
        x0 = std::max(0, static_cast<int>(std::floor((minX - _origin.x) / _cell)));
        z0 = std::max(0, static_cast<int>(std::floor((minZ - _origin.y) / _cell)));
        x1 = std::min(_width, static_cast<int>(std::ceil((maxX - _origin.x) / _cell)));
        z1 = std::min(_depth, static_cast<int>(std::ceil((maxZ - _origin.y) / _cell)));
    };

    // The ground: cells wholly inside one of the areas. Areas that touch or overlap make one ground.
    for (const WalkableArea& area : areas) {
        const Vec2 half = area.halfSize;
        if (!(half.x > 0) || !(half.y > 0)) continue;
        const Vec2 u = area.axis, v = Perp(area.axis);
        const Vec2 eu = u * half.x, ev = v * half.y;
        const float ex = std::fabs(eu.x) + std::fabs(ev.x), ez = std::fabs(eu.y) + std::fabs(ev.y);
        int x0, z0, x1, z1;
        cellRange(area.center.x - ex, area.center.y - ez, area.center.x + ex, area.center.y + ez, x0, z0, x1, z1);
        if (area.axis.x == 1 && area.axis.y == 0) {
            // Square to the grid: a corner is inside when its x and its z are, each on its own (the
            // same sums as below, where the axis's zero parts add nothing), so a cell is inside
            // when its column and its row are.
            auto within = [](float p, float c, float h) { return std::fabs(p - c) <= h + 1e-4f; };
            _spanX.assign(static_cast<std::size_t>(std::max(0, x1 - x0)), 0);
            for (int x = x0; x < x1; ++x)
                _spanX[static_cast<std::size_t>(x - x0)] = within(cellLo(x, 0).x, area.center.x, half.x) &&
                                                           within(cellLo(x + 1, 0).x, area.center.x, half.x);
            for (int z = z0; z < z1; ++z) {
                if (!within(cellLo(0, z).y, area.center.y, half.y) || !within(cellLo(0, z + 1).y, area.center.y, half.y))
                    continue;
                std::int32_t* row = _rectOf.data() + static_cast<std::size_t>(z) * _width;
                for (int x = x0; x < x1; ++x)
                    if (_spanX[static_cast<std::size_t>(x - x0)]) row[x] = 0;
            }
            continue;
        }
        auto inside = [&](Vec2 p) {
            const Vec2 d = p - area.center;
            return std::fabs(Dot2(d, u)) <= half.x + 1e-4f && std::fabs(Dot2(d, v)) <= half.y + 1e-4f;
        };
        for (int z = z0; z < z1; ++z)
            for (int x = x0; x < x1; ++x) {
                const Vec2 a = cellLo(x, z), b = cellLo(x + 1, z + 1);
                if (inside(a) && inside(b) && inside({a.x, b.y}) && inside({b.x, a.y}))
                    _rectOf[static_cast<std::size_t>(z) * _width + x] = 0;
            }
    }

    // The centre of an agent stays `clearance` inside the edge of the ground: a ground cell nearer
    // than that to a cell off the ground (or to the grid's edge) is taken out.
    if (_clearance > 0) {
        const std::vector<std::int32_t> ground = _rectOf;
        const int reach = static_cast<int>(std::ceil(_clearance / _cell));
        const float c2 = _clearance * _clearance;
        auto off = [&](int x, int z) {
            return x < 0 || z < 0 || x >= _width || z >= _depth || ground[static_cast<std::size_t>(z) * _width + x] < 0;
        };
        for (int z = -1; z <= _depth; ++z) {
            // Inside the grid most cells are ground: read the row straight.
            const std::int32_t* row = z >= 0 && z < _depth ? ground.data() + static_cast<std::size_t>(z) * _width : nullptr;
            for (int x = -1; x <= _width; ++x) {
                if (row && x >= 0 && x < _width && row[x] >= 0) continue;
                if (!off(x, z)) continue;
                // Only the edge of the ground matters: an off cell with ground beside it.
                bool edge = false;
                for (int dz = -1; dz <= 1 && !edge; ++dz)
                    for (int dx = -1; dx <= 1 && !edge; ++dx) edge = !off(x + dx, z + dz);
                if (!edge) continue;
                for (int dz = -reach; dz <= reach; ++dz)
                    for (int dx = -reach; dx <= reach; ++dx) {
                        const int gx = x + dx, gz = z + dz;
                        if (gx < 0 || gz < 0 || gx >= _width || gz >= _depth) continue;
                        const float sx = static_cast<float>(dx < 0 ? -dx - 1 : (dx > 0 ? dx - 1 : 0)) * _cell;
                        const float sz = static_cast<float>(dz < 0 ? -dz - 1 : (dz > 0 ? dz - 1 : 0)) * _cell;
                        if (sx * sx + sz * sz < c2) _rectOf[static_cast<std::size_t>(gz) * _width + gx] = -1;
                    }
            }
        }
    }

    for (const ObstacleFootprint& raw : obstacles) {
        const ObstacleFootprint f = Squared(raw);
        float ex, ez;
        if (f.shape == ObstacleFootprint::Shape::Circle) {
            ex = ez = f.radius;
        } else {
            const Vec2 eu = f.axis * f.halfSize.x, ev = Perp(f.axis) * f.halfSize.y;
            ex = std::fabs(eu.x) + std::fabs(ev.x);
            ez = std::fabs(eu.y) + std::fabs(ev.y);
        }
        ex += _clearance;
        ez += _clearance;
        int x0, z0, x1, z1;
        cellRange(f.center.x - ex, f.center.y - ez, f.center.x + ex, f.center.y + ez, x0, z0, x1, z1);
        for (int z = z0; z < z1; ++z)
            for (int x = x0; x < x1; ++x) {
                auto& cell = _rectOf[static_cast<std::size_t>(z) * _width + x];
                if (cell < 0) continue;
                if (Blocks(f, cellLo(x, z), cellLo(x + 1, z + 1), _clearance)) cell = -1;
            }
    }
}

void NavigationGeometry::MergeRects() {
    // Greedy: each unclaimed walkable cell, in row order, starts a rectangle as wide as the run of
    // free cells, grown along z while the whole row below is free.
    const int w = _width;
    std::vector<std::uint8_t> free(_rectOf.size());
    for (std::size_t i = 0; i < _rectOf.size(); ++i) free[i] = _rectOf[i] == 0;
    std::fill(_rectOf.begin(), _rectOf.end(), -1);
    for (int z = 0; z < _depth; ++z)
        for (int x = 0; x < w; ++x) {
            if (!free[static_cast<std::size_t>(z) * w + x]) continue;
            int x1 = x + 1;
            while (x1 < w && x1 - x < kMaxRun && free[static_cast<std::size_t>(z) * w + x1]) ++x1;
            int z1 = z + 1;
            for (; z1 < _depth && z1 - z < kMaxRun; ++z1) {
                bool rowFree = true;
                for (int i = x; i < x1 && rowFree; ++i) rowFree = free[static_cast<std::size_t>(z1) * w + i];
                if (!rowFree) break;
            }
            const int id = static_cast<int>(_rects.size());
            _rects.push_back({x, z, x1, z1, 0, 0});
            for (int j = z; j < z1; ++j)
                for (int i = x; i < x1; ++i) {
                    free[static_cast<std::size_t>(j) * w + i] = 0;
                    _rectOf[static_cast<std::size_t>(j) * w + i] = id;
                }
        }
}

void NavigationGeometry::LinkRects() {
    auto at = [&](int x, int z) { return _rectOf[static_cast<std::size_t>(z) * _width + x]; };
    auto gx = [&](int x) { return _origin.x + x * _cell; };
    auto gz = [&](int z) { return _origin.y + z * _cell; };
    for (std::size_t id = 0; id < _rects.size(); ++id) {
        Rect& r = _rects[id];
        r.firstLink = static_cast<int>(_links.size());
        // Runs of one neighbour along a side outside the rectangle.
        auto side = [&](std::uint8_t s, int fixed, int from, int to, bool alongZ) {
            int runStart = from, runId = -1;
            for (int i = from; i <= to; ++i) {
                const int n = i < to ? (alongZ ? at(fixed, i) : at(i, fixed)) : -1;
                if (n == runId) continue;
                if (runId >= 0) {
                    Link l{static_cast<int>(id), runId, s, {}, {}};
                    if (alongZ) {
                        l.a = {gx(s == 0 ? fixed : fixed + 1), gz(runStart)};
                        l.b = {l.a.x, gz(i)};
                    } else {
                        l.a = {gx(runStart), gz(s == 2 ? fixed : fixed + 1)};
                        l.b = {gx(i), l.a.y};
                    }
                    _links.push_back(l);
                }
                runId = n;
                runStart = i;
            }
        };
        if (r.x1 < _width) side(0, r.x1, r.z0, r.z1, true);
        if (r.x0 > 0) side(1, r.x0 - 1, r.z0, r.z1, true);
        if (r.z1 < _depth) side(2, r.z1, r.x0, r.x1, false);
        if (r.z0 > 0) side(3, r.z0 - 1, r.x0, r.x1, false);
        r.linkCount = static_cast<int>(_links.size()) - r.firstLink;
    }
}

// ---- queries ----------------------------------------------------------------------------------

Vec2 NavigationGeometry::RectMin(const Rect& r) const noexcept { return {_origin.x + r.x0 * _cell, _origin.y + r.z0 * _cell}; }
Vec2 NavigationGeometry::RectMax(const Rect& r) const noexcept { return {_origin.x + r.x1 * _cell, _origin.y + r.z1 * _cell}; }

int NavigationGeometry::Locate(Vec2 p) const {
    if (_rects.empty()) return -1;
    const float fx = (p.x - _origin.x) / _cell, fz = (p.y - _origin.y) / _cell;
    const int ix = static_cast<int>(std::floor(fx)), iz = static_cast<int>(std::floor(fz));
    // A point on a cell's edge belongs to the cells on both sides.
    const float tol = kEps / _cell;
    const int xs[3] = {ix, fx - ix < tol ? ix - 1 : ix, (ix + 1) - fx < tol ? ix + 1 : ix};
    const int zs[3] = {iz, fz - iz < tol ? iz - 1 : iz, (iz + 1) - fz < tol ? iz + 1 : iz};
    for (int zi = 0; zi < 3; ++zi)
        for (int xi = 0; xi < 3; ++xi) {
            const int x = xs[xi], z = zs[zi];
            if (x < 0 || z < 0 || x >= _width || z >= _depth) continue;
            const int id = _rectOf[static_cast<std::size_t>(z) * _width + x];
            if (id >= 0) return id;
        }
    return -1;
}

bool NavigationGeometry::CornerTouchesBlocked(Vec2 p) const {
    const int ix = static_cast<int>(std::lround((p.x - _origin.x) / _cell));
    const int iz = static_cast<int>(std::lround((p.y - _origin.y) / _cell));
    for (int z = iz - 1; z <= iz; ++z)
        for (int x = ix - 1; x <= ix; ++x)
            if (x < 0 || z < 0 || x >= _width || z >= _depth || _rectOf[static_cast<std::size_t>(z) * _width + x] < 0)
                return true;
    return false;
}

bool NavigationGeometry::IsWalkable(Vec3 point) const { return Locate(Flat(point)) >= 0; }

int NavigationGeometry::RegionAt(Vec3 point, int hint) const {
    // A walker mostly stays in its rectangle from one frame to the next: its bounds are at hand,
    // where the cell grid would be a cache miss.
    if (hint >= 0 && hint < static_cast<int>(_rects.size())) {
        const Rect& r = _rects[static_cast<std::size_t>(hint)];
        const Vec2 lo = RectMin(r), hi = RectMax(r);
        if (point.x >= lo.x && point.x <= hi.x && point.z >= lo.y && point.z <= hi.y) return hint;
    }
    return Locate(Flat(point));
}

bool NavigationGeometry::Nearest(Vec2 p, Vec2& out, int& rect) const {
    rect = Locate(p);
    if (rect >= 0) {
        out = p;
        return true;
    }
    if (_rects.empty()) return false;
    // Rings of cells around the point's cell (kept on the grid), until no nearer cell can follow.
    const int cx = std::clamp(static_cast<int>(std::floor((p.x - _origin.x) / _cell)), 0, _width - 1);
    const int cz = std::clamp(static_cast<int>(std::floor((p.y - _origin.y) / _cell)), 0, _depth - 1);
    float best = 1e30f;
    const int maxRing = std::max(_width, _depth);
    for (int k = 0; k <= maxRing; ++k) {
        if (rect >= 0 && static_cast<float>(k - 1) * _cell > best) break;
        const int z0 = cz - k, z1 = cz + k, x0 = cx - k, x1 = cx + k;
        for (int z = z0; z <= z1; ++z) {
            if (z < 0 || z >= _depth) continue;
            const bool edgeRow = z == z0 || z == z1;
            for (int x = x0; x <= x1; x += edgeRow ? 1 : (x1 - x0 > 0 ? x1 - x0 : 1)) {
                if (x >= 0 && x < _width) {
                    const int id = _rectOf[static_cast<std::size_t>(z) * _width + x];
                    if (id >= 0) {
                        const Rect& r = _rects[static_cast<std::size_t>(id)];
                        const Vec2 lo = RectMin(r), hi = RectMax(r);
                        const Vec2 q{Clamp(p.x, lo.x, hi.x), Clamp(p.y, lo.y, hi.y)};
                        const float d = Len2(q - p);
                        if (d < best) {
                            best = d;
                            out = q;
                            rect = id;
                        }
                    }
                }
                if (x1 == x0) break;
            }
        }
    }
    return rect >= 0;
}

bool NavigationGeometry::NearestWalkable(Vec3 point, Vec3& out) const {
    Vec2 q;
    int rect;
    if (!Nearest(Flat(point), q, rect)) return false;
    out = {q.x, point.y, q.y};
    return true;
}

bool NavigationGeometry::ClearLine(Vec2 a, Vec2 b, int rect) const {
    float t0, t1;
    float reached = 0;
    for (int guard = 0; guard <= static_cast<int>(_rects.size()); ++guard) {
        const Rect& r = _rects[static_cast<std::size_t>(rect)];
        if (!Clip(a, b, RectMin(r), RectMax(r), t0, t1) || t0 > reached + 1e-6f) return false;
        if (t1 >= 1) return true;
        reached = t1;
        // The neighbour that carries the segment furthest on from where it leaves this rectangle.
        int next = -1;
        float furthest = reached;
        for (int i = r.firstLink; i < r.firstLink + r.linkCount; ++i) {
            const Rect& n = _rects[static_cast<std::size_t>(_links[static_cast<std::size_t>(i)].to)];
            if (Clip(a, b, RectMin(n), RectMax(n), t0, t1) && t0 <= reached + 1e-6f && t1 > furthest + 1e-7f) {
                furthest = t1;
                next = _links[static_cast<std::size_t>(i)].to;
            }
        }
        if (next < 0) return false;
        rect = next;
    }
    return false;
}

bool NavigationGeometry::IsClearLine(Vec3 from, Vec3 to) const {
    const int start = Locate(Flat(from));
    return start >= 0 && ClearLine(Flat(from), Flat(to), start);
}

// A* over the portals: a node is a portal crossed in one direction, at the point where the way from
// the previous crossing toward the goal meets it. (A node per rectangle would fix one entry point for
// a long street and lose the better ones.) The goal lies in the start's piece of ground. Returns the
// last portal of the corridor (-1: none, the way stays in the start rectangle).
int NavigationGeometry::Search(int start, int goal, Vec2 from, Vec2 to, Vec2& reachedPoint, bool& reached) const {
    if (++_stamp == 0) {  // the stamp wrapped: forget every node
        for (Node& n : _nodes) n.stamp = 0;
        _stamp = 1;
    }
    auto greater = [](const std::pair<float, int>& a, const std::pair<float, int>& b) {
        return a.first > b.first || (a.first == b.first && a.second > b.second);
    };
    const int goalNode = static_cast<int>(_links.size());
    const Node& goalSeen = _nodes[static_cast<std::size_t>(goalNode)];
    _open.clear();
    reached = false;

    // Each node carries the taut way to it as a funnel: its apex, the length up to the apex, and the
    // two sides. Crossing one more portal narrows the funnel or moves its apex to a side's point,
    // so a node's length is that of the string pulled through its corridor, not of a zig-zag
    // through the crossing points.
    auto expand = [&](int rect, int fromLink, const Node& cur) {
        const Rect& r = _rects[static_cast<std::size_t>(rect)];
        const bool last = rect == goal;
        const int cameFrom = fromLink >= 0 ? _links[static_cast<std::size_t>(fromLink)].from : -1;
        const int first = last ? 0 : r.firstLink, end = last ? 1 : r.firstLink + r.linkCount;
        // No way on from here comes in under this: a portal already holding as little is passed over.
        const float floor = cur.gApex + Len2(to - cur.apex);
        for (int i = first; i < end; ++i) {
            {
                // A portal already passed on is final: its way in, and so the ways on from it, stay.
                // (Changing it could make a way lead back into itself.)
                const Node& n = _nodes[static_cast<std::size_t>(last ? goalNode : i)];
                if (n.stamp == _stamp && (n.closed || n.f <= floor)) continue;
            }
            Vec2 pl = to, pr = to, pa = to, pb = to;
            if (!last) {
                const Link& l = _links[static_cast<std::size_t>(i)];
                if (l.to == cameFrom) continue;
                const bool bIsLeft = l.side == 0 || l.side == 3;
                pl = bIsLeft ? l.b : l.a;
                pr = bIsLeft ? l.a : l.b;
                pa = l.a;
                pb = l.b;
            }
            Vec2 apex = cur.apex, left = cur.left, right = cur.right;
            float gApex = cur.gApex;
            bool bent = false;
            if (Cross(apex, right, pr) >= 0) {
                if (apex == right || Cross(apex, left, pr) < 0) {
                    right = pr;
                } else {  // past the left side: the way bends round the left side's point
                    gApex += Len2(left - apex);
                    apex = left;
                    left = pl;
                    right = pr;
                    bent = true;  // the new funnel is this portal's, from the new apex
                }
            }
            if (!bent && Cross(apex, left, pl) <= 0) {
                if (apex == left || Cross(apex, right, pl) > 0) {
                    left = pl;
                } else {
                    gApex += Len2(right - apex);
                    apex = right;
                    left = pl;
                    right = pr;
                }
            }
            // Where the way from the apex toward the goal meets the portal, and its length so far,
            // round a side's point when the straight way would leave the funnel.
            const Vec2 q = last ? to : Crossing(apex, to, pa, pb);
            float ng = gApex;
            if (!(apex == left) && Cross(apex, left, q) > 0) ng += Len2(left - apex) + Len2(q - left);
            else if (!(apex == right) && Cross(apex, right, q) < 0) ng += Len2(right - apex) + Len2(q - right);
            else ng += Len2(q - apex);
            const int id = last ? goalNode : i;
            Node& n = _nodes[static_cast<std::size_t>(id)];
            // Ways into one portal cross it at different points: compare what they promise in all.
            const float nf = ng + Len2(to - q);
            if (n.stamp == _stamp && nf >= n.f) continue;
            if (goalSeen.stamp == _stamp && nf >= goalSeen.f) continue;  // cannot beat a way already found
            n = {ng, nf, q, apex, left, right, gApex, fromLink, _stamp, false};
            _open.push_back({n.f, id});
            std::push_heap(_open.begin(), _open.end(), greater);
        }
    };
    {
        Node startNode;
        startNode.at = startNode.apex = startNode.left = startNode.right = from;
        expand(start, -1, startNode);
    }

    const std::size_t maxPops = _links.size() * 4 + 16;
    std::size_t pops = 0;
    while (!_open.empty() && pops < maxPops) {
        std::pop_heap(_open.begin(), _open.end(), greater);
        const auto [f, id] = _open.back();
        _open.pop_back();
        Node& node = _nodes[static_cast<std::size_t>(id)];
        if (f > node.f || node.closed) continue;  // superseded by a better way in
        node.closed = true;
        const Node cur = node;
        ++pops;
        if (id == goalNode) {
            reached = true;
            reachedPoint = to;
            return cur.parentLink;
        }
        expand(_links[static_cast<std::size_t>(id)].to, id, cur);
    }
    const Node& g = _nodes[static_cast<std::size_t>(goalNode)];
    if (g.stamp == _stamp) {  // reached, but the search was cut short
        reached = true;
        reachedPoint = to;
        return g.parentLink;
    }
    reachedPoint = from;  // never so within one piece of ground: the search ran out
    return -1;
}

// The shortest way through the portals of the corridor that ends with lastLink: corners at portal
// ends where the way bends.
void NavigationGeometry::PullTaut(int lastLink, Vec2 from, Vec2 to, std::vector<Vec2>& path) const {
    _corridor.clear();
    for (int link = lastLink; link >= 0 && _corridor.size() <= _links.size();
         link = _nodes[static_cast<std::size_t>(link)].parentLink)
        _corridor.push_back(link);
    std::reverse(_corridor.begin(), _corridor.end());
    // A corridor that comes back into a rectangle it has passed is cut short there: the way
    // straight across the rectangle is never longer than the loop.
    if (!_corridor.empty()) {
        _slot.resize(_rects.size(), -1);
        std::size_t kept = 0;
        auto rectAfter = [&](std::size_t i) { return _links[static_cast<std::size_t>(_corridor[i])].to; };
        const int first = _links[static_cast<std::size_t>(_corridor[0])].from;
        _slot[static_cast<std::size_t>(first)] = 0;  // slot k: the rectangle after k kept portals
        for (std::size_t i = 0; i < _corridor.size(); ++i) {
            const int r = rectAfter(i);
            const int seen = _slot[static_cast<std::size_t>(r)];
            if (seen >= 0) {
                // Back to the rectangle after `seen` portals: forget the portals since then.
                for (std::size_t k = static_cast<std::size_t>(seen); k < kept; ++k)
                    _slot[static_cast<std::size_t>(_links[static_cast<std::size_t>(_corridor[k])].to)] = -1;
                kept = static_cast<std::size_t>(seen);
                _slot[static_cast<std::size_t>(r)] = seen;
                continue;
            }
            _corridor[kept++] = _corridor[i];
            _slot[static_cast<std::size_t>(r)] = static_cast<int>(kept);
        }
        _corridor.resize(kept);
        _slot[static_cast<std::size_t>(first)] = -1;
        for (const int link : _corridor) _slot[static_cast<std::size_t>(_links[static_cast<std::size_t>(link)].to)] = -1;
    }

    _left.clear();
    _right.clear();
    _left.push_back(from);
    _right.push_back(from);
    for (const int i : _corridor) {
        const Link& l = _links[static_cast<std::size_t>(i)];
        // Left of the way the portal is crossed: +x looks to higher z, +z looks to lower x.
        const bool bIsLeft = l.side == 0 || l.side == 3;
        _left.push_back(bIsLeft ? l.b : l.a);
        _right.push_back(bIsLeft ? l.a : l.b);
    }
    _left.push_back(to);
    _right.push_back(to);

    path.clear();
    path.push_back(from);
    Vec2 apex = from, left = from, right = from;
    int apexIndex = 0, leftIndex = 0, rightIndex = 0;
    const int count = static_cast<int>(_left.size());
    auto addCorner = [&](Vec2 p) {
        if (!(path.back() == p)) path.push_back(p);
    };
    for (int i = 1, guard = 0; i < count && guard < count * count + 8; ++i, ++guard) {
        const Vec2 l = _left[static_cast<std::size_t>(i)], r = _right[static_cast<std::size_t>(i)];
        if (Cross(apex, right, r) >= 0) {  // the right side closes in
            if (apex == right || Cross(apex, left, r) < 0) {
                right = r;
                rightIndex = i;
            } else {  // it crossed the left side: the left side's point is a corner
                addCorner(left);
                apex = right = left;
                apexIndex = rightIndex = leftIndex;
                i = apexIndex;
                continue;
            }
        }
        if (Cross(apex, left, l) <= 0) {  // the left side closes in
            if (apex == left || Cross(apex, right, l) > 0) {
                left = l;
                leftIndex = i;
            } else {
                addCorner(right);
                apex = left = right;
                apexIndex = leftIndex = rightIndex;
                i = apexIndex;
                continue;
            }
        }
    }
    addCorner(to);
}

void NavigationGeometry::FindPath(Vec3 from, Vec3 to, NavPath& out) const {
    out.corners.clear();
    out.found = false;
    const float y = _height;
    Vec2 start;
    int startRect;
    if (!Nearest(Flat(from), start, startRect)) return;
    out.corners.push_back({from.x, y, from.z});
    if (!(start == Flat(from))) out.corners.push_back({start.x, y, start.y});

    Vec2 goal;
    int goalRect;
    (void)Nearest(Flat(to), goal, goalRect);
    bool reached = goal == Flat(to);
    const int piece = _piece[static_cast<std::size_t>(startRect)];
    if (_piece[static_cast<std::size_t>(goalRect)] != piece) {
        // Cut off from the start: the nearest point of the start's own piece of ground instead.
        reached = false;
        float best = 1e30f;
        for (std::size_t i = 0; i < _rects.size(); ++i) {
            if (_piece[i] != piece) continue;
            const Vec2 lo = RectMin(_rects[i]), hi = RectMax(_rects[i]);
            const Vec2 q{Clamp(to.x, lo.x, hi.x), Clamp(to.z, lo.y, hi.y)};
            const float d = Len2(q - Flat(to));
            if (d < best) {
                best = d;
                goal = q;
                goalRect = static_cast<int>(i);
            }
        }
    }

    _points.clear();
    if (startRect == goalRect || ClearLine(start, goal, startRect)) {
        _points.push_back(start);
        _points.push_back(goal);
    } else {
        Vec2 end;
        bool goalReached = false;
        const int lastLink = Search(startRect, goalRect, start, goal, end, goalReached);
        if (!goalReached) reached = false;
        PullTaut(lastLink, start, end, _points);
        // Corners left by the seams between rectangles, with open ground all round, go where the
        // straight way past them is clear.
        std::size_t kept = 1;
        for (std::size_t i = 1; i + 1 < _points.size(); ++i) {
            const Vec2 c = _points[i];
            const Vec2 prev = _points[kept - 1];
            if (!CornerTouchesBlocked(c)) {
                const int prevRect = Locate(prev);
                if (prevRect >= 0 && ClearLine(prev, _points[i + 1], prevRect)) continue;
            }
            _points[kept++] = c;
        }
        _points[kept++] = _points.back();
        _points.resize(kept);
    }
    for (std::size_t i = 1; i < _points.size(); ++i) out.corners.push_back({_points[i].x, y, _points[i].y});
    if (out.corners.size() == 1) out.corners.push_back(out.corners.front());
    out.found = reached;
}

}  // namespace engine
