#include <algorithm>
#include <functional>
#include <cassert>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>

#include "engine/core/Geometry.h"
#include "engine/core/Log.h"
#include "engine/nav/Navigation.h"

namespace engine {

namespace {

// Points this near a rectangle's edge count as on it: grid coordinates far from the origin carry
// rounding of that order, and a millimetre decides nothing in a game.
constexpr float kEps = 1e-3f;
constexpr long long kMaxCells = 16LL * 1024 * 1024;
// Rectangles are at most this many cells along a side. The search sees across a rectangle in one
// step, so fewer and larger ones are faster; a cap keeps one rectangle's portals few.
constexpr int kMaxRun = 4096;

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
        // Square round the corners: a corner of the grown box is a corner of the grid, one the
        // way turns at once, where a rounded one would be a staircase of cells, each a corner to
        // turn at and a rectangle more (and the clearance is kept there all the same).
        return gx < clearance && gz < clearance;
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
            _rects.push_back({x, z, x1, z1, 0, 0, {}});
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
    _mostMade = 0;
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
        r.sideEnd[0] = static_cast<int>(_links.size());
        if (r.x0 > 0) side(1, r.x0 - 1, r.z0, r.z1, true);
        r.sideEnd[1] = static_cast<int>(_links.size());
        if (r.z1 < _depth) side(2, r.z1, r.x0, r.x1, false);
        r.sideEnd[2] = static_cast<int>(_links.size());
        if (r.z0 > 0) side(3, r.z0 - 1, r.x0, r.x1, false);
        r.sideEnd[3] = static_cast<int>(_links.size());
        r.linkCount = static_cast<int>(_links.size()) - r.firstLink;
        // An expansion makes at most a goal, and two nodes a portal, for each of up to four
        // rectangles, or two turns more than that for one.
        _mostMade = std::max(_mostMade, static_cast<std::size_t>(4 + 8 * r.linkCount));
    }
    // Portal ends where blocked ground touches are the corners a way may turn at, numbered once
    // each however many portals end there.
    std::unordered_map<long long, int> corners;
    auto cornerOf = [&](Vec2 p) {
        const int ix = static_cast<int>(std::lround((p.x - _origin.x) / _cell));
        const int iz = static_cast<int>(std::lround((p.y - _origin.y) / _cell));
        // A corner that juts into the open: one of the four cells round it blocked, or two across
        // from each other. (Along a wall a way never turns; in a nook it cannot.)
        auto blocked = [&](int x, int z) {
            return x < 0 || z < 0 || x >= _width || z >= _depth || _rectOf[static_cast<std::size_t>(z) * _width + x] < 0;
        };
        const bool b00 = blocked(ix - 1, iz - 1), b10 = blocked(ix, iz - 1), b01 = blocked(ix - 1, iz), b11 = blocked(ix, iz);
        const int count = b00 + b10 + b01 + b11;
        if (!(count == 1 || (count == 2 && b00 == b11))) return -1;
        const auto [it, added] =
            corners.try_emplace(static_cast<long long>(iz) * (_width + 1) + ix, static_cast<int>(_corners.size()));
        if (added) {
            Corner c;
            c.at = p;
            c.single = count == 1;
            // The middle of its one blocked cell, a quarter cell from the corner diagonally.
            const float q = _cell * 0.5f;
            c.blocked = {p.x + (b10 || b11 ? q : -q), p.y + (b01 || b11 ? q : -q)};
            c.rectCount = RectsAt(p, c.rects);
            _corners.push_back(c);
        }
        return it->second;
    };
    _corners.clear();
    for (Link& l : _links) {
        l.cornerA = cornerOf(l.a);
        l.cornerB = cornerOf(l.b);
    }
    _cornerG.assign(_corners.size(), 0);
    _cornerStamp.assign(_corners.size(), 0);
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

bool NavigationGeometry::IsWalkable(Vec3 point) const { return Locate(Flat(point)) >= 0; }

int NavigationGeometry::RegionAt(Vec3 point, int hint) const { return RegionAtXZ(Flat(point), hint); }

int NavigationGeometry::RegionAtXZ(Vec2 point, int hint) const {
    // A walker mostly stays in its rectangle from one frame to the next: its bounds are at hand,
    // where the cell grid would be a cache miss.
    if (hint >= 0 && hint < static_cast<int>(_rects.size())) {
        const Rect& r = _rects[static_cast<std::size_t>(hint)];
        const Vec2 lo = RectMin(r), hi = RectMax(r);
        if (point.x >= lo.x && point.x <= hi.x && point.y >= lo.y && point.y <= hi.y) return hint;
    }
    return Locate(point);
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

// The rectangles that hold a point (on a shared edge or corner, each of them): at most four.
int NavigationGeometry::RectsAt(Vec2 p, int (&out)[4]) const {
    const float fx = (p.x - _origin.x) / _cell, fz = (p.y - _origin.y) / _cell;
    const int ix = static_cast<int>(std::floor(fx)), iz = static_cast<int>(std::floor(fz));
    const float tol = kEps / _cell;
    const int xs[2] = {ix, fx - ix < tol ? ix - 1 : ((ix + 1) - fx < tol ? ix + 1 : ix)};
    const int zs[2] = {iz, fz - iz < tol ? iz - 1 : ((iz + 1) - fz < tol ? iz + 1 : iz)};
    int count = 0;
    for (const int z : zs)
        for (const int x : xs) {
            if (x < 0 || z < 0 || x >= _width || z >= _depth) continue;
            const int id = _rectOf[static_cast<std::size_t>(z) * _width + x];
            if (id >= 0 && std::find(out, out + count, id) == out + count) out[count++] = id;
        }
    return count;
}

namespace {

// Keeps, of the range [lo, hi] of t, where c0 + (c1 − c0)·t is at least 0 (sign 1) or at most 0
// (sign −1).
void KeepWhere(float c0, float c1, float sign, float& lo, float& hi) {
    c0 *= sign;
    c1 *= sign;
    if (c0 >= 0 && c1 >= 0) return;
    if (c0 < 0 && c1 < 0) {
        lo = 1;
        hi = 0;
        return;
    }
    const float t = c0 / (c0 - c1);  // where it is 0
    if (c0 < c1) lo = std::max(lo, t);
    else hi = std::min(hi, t);
}

// Narrows [lo, hi], a range of the line x = at (alongZ: of z along it) or z = at (of x), to where
// p may lie on the side `sign` of the way from root toward q (sign 1: Cross(root, q, p) >= 0),
// widened by `margin` and by more than rounding moves it, so that no point of that side is left
// out. A way nearly along the line decides nothing.
inline void SeenAlong(Vec2 root, Vec2 q, float sign, bool alongZ, float at, float margin, float& lo, float& hi) {
    const float dx = q.x - root.x, dz = q.y - root.y;
    // Cross(root, q, p) = k·u + const along the line, with u the coordinate along it.
    const float k = alongZ ? dx : -dz;
    if (std::fabs(k) <= 1e-3f * (std::fabs(dx) + std::fabs(dz))) return;
    const float from = alongZ ? root.y : root.x, across = at - (alongZ ? root.x : root.y);
    const float reach = (alongZ ? dz : dx) * (across / (alongZ ? dx : dz));
    const float u0 = from + reach;
    const float wide = margin + 1e-3f * (std::fabs(reach) + std::fabs(across));
    if (k * sign > 0) lo = std::max(lo, u0 - wide);
    else hi = std::min(hi, u0 + wide);
}

// The open list: a binary heap of keys, least first, as std::push_heap and std::make_heap with
// std::greater lay it out.

// Puts key into the hole at `hole`, moving up past the parents above it.
void SiftUp(std::uint64_t* h, std::size_t hole, std::uint64_t key) {
    while (hole > 0) {
        const std::size_t parent = (hole - 1) / 2;
        if (!(key < h[parent])) break;
        h[hole] = h[parent];
        hole = parent;
    }
    h[hole] = key;
}

void PushKey(std::vector<std::uint64_t>& heap, std::uint64_t key) {
    heap.push_back(key);
    SiftUp(heap.data(), heap.size() - 1, key);
}

// Takes the least: down the lesser children to a leaf, without a branch on which child is lesser
// (a coin toss with a search's keys), then the last key back up from there.
[[nodiscard]] std::uint64_t PopLeastKey(std::vector<std::uint64_t>& heap) {
    const std::uint64_t least = heap.front();
    const std::uint64_t last = heap.back();
    heap.pop_back();
    const std::size_t n = heap.size();
    if (n == 0) return least;
    std::uint64_t* h = heap.data();
    std::size_t hole = 0, child = 2;
    for (; child < n; child = 2 * hole + 2) {
        child -= static_cast<std::size_t>(h[child - 1] < h[child]);
        h[hole] = h[child];
        hole = child;
    }
    if (child == n) {  // a last left child without a right one
        h[hole] = h[n - 1];
        hole = n - 1;
    }
    SiftUp(h, hole, last);
    return least;
}

// Whether p lies on the line of an axis-aligned portal.
[[nodiscard]] bool OnLineOf(Vec2 p, Vec2 a, Vec2 b) {
    return a.x == b.x ? std::fabs(p.x - a.x) < 1e-4f : std::fabs(p.y - a.y) < 1e-4f;
}

}  // namespace

// The shortest way from `from` to `to`, both on ground of one piece. A node is a point the way
// turns at (its root: the start, or a corner of blocked ground) and what it sees from there: either
// everything round it (a turn), or the part of one portal seen straight through the rectangles
// behind (a wedge). A wedge goes on into the rectangle behind its portal, as the parts of that
// rectangle's portals it still sees, and turns round an end of its portal where that end is a
// corner. Its estimate is the length so far plus the shortest way through its part of the portal to
// the goal, never more than any way it leads to, so the first way to reach the goal is the shortest.
// A corner reached again no shorter is not followed again. False when the search ran out.
bool NavigationGeometry::Search(int goalRect, Vec2 from, Vec2 to, std::vector<Vec2>& path) const {
    if (++_stamp == 0) {  // the stamp wrapped: forget every corner
        std::fill(_cornerStamp.begin(), _cornerStamp.end(), 0u);
        _stamp = 1;
    }
    // The open list orders by estimate, then by age: one integer a node, the estimate's bits (a
    // length, never below 0, so its bits order as it does) above the node's number.
    const auto greater = std::greater<std::uint64_t>();
    _nodes.clear();
    _open.clear();
    float bestFinal = 1e30f;
    auto push = [&](const Node& n) {
        if (n.f >= bestFinal) return;
        if (n.kind == Node::Final) bestFinal = n.f;
        _nodes.push_back(n);
    };
    // What an expansion made goes on the open list, but a single wedge and nothing else is
    // expanded at once: a wedge along a street, rectangle after rectangle, never waits its turn.
    // Most nodes made are never taken: those whose estimate lies a step or more above what is
    // being taken wait unsorted, and are sorted in only once the search gets that far.
    const float step = std::max(1.0f, Len2(to - from) * (1.0f / 32));
    float limit = Len2(to - from) + step;
    _later.clear();
    // The least of what an expansion made, when it comes before every node on the open list, is
    // taken next without going through the list: the same order, a push and a pop fewer.
    constexpr std::uint64_t kNone = ~0ull;
    std::uint64_t held = kNone;
    auto open = [&](std::size_t made) {
        std::uint64_t least = kNone;
        for (std::size_t i = made; i < _nodes.size(); ++i) {
            std::uint32_t bits;
            std::memcpy(&bits, &_nodes[i].f, sizeof bits);
            std::uint64_t key = static_cast<std::uint64_t>(bits) << 32 | i;
            if (_nodes[i].f >= limit) {
                _later.push_back(key);
                continue;
            }
            if (key < least) std::swap(key, least);
            if (key != kNone) PushKey(_open, key);
        }
        if (least == kNone) return;
        if (_open.empty() || least < _open.front()) held = least;
        else PushKey(_open, least);
    };
    // The open list ran dry: the next step's worth of those waiting.
    auto refill = [&]() {
        std::uint64_t least = ~0ull;
        for (const std::uint64_t key : _later) least = std::min(least, key);
        float f;
        const auto leastBits = static_cast<std::uint32_t>(least >> 32);
        std::memcpy(&f, &leastBits, sizeof f);
        limit = f + step;
        std::size_t kept = 0;
        for (const std::uint64_t key : _later) {
            if (_nodes[key & 0xffffffffu].f < limit) _open.push_back(key);
            else _later[kept++] = key;
        }
        _later.resize(kept);
        std::make_heap(_open.begin(), _open.end(), greater);
    };
    // A corner reached no shorter than before is not followed again.
    auto firstAt = [&](int corner, float g) {
        const auto c = static_cast<std::size_t>(corner);
        if (_cornerStamp[c] == _stamp && _cornerG[c] <= g) return false;
        _cornerStamp[c] = _stamp;
        _cornerG[c] = g;
        return true;
    };
    auto turn = [&](Vec2 root, int corner, float g, int parent, Vec2 cameFrom, std::int8_t side, int via = -1) {
        Node n;
        n.kind = Node::Turn;
        n.root = root;
        n.rootCorner = corner;
        n.g = g;
        n.f = g + Len2(to - root);
        n.parent = parent;
        n.from = cameFrom;
        n.side = side;
        n.via = via;
        push(n);
    };
    // Reaching a corner straight on (along a wall, or exactly past it), the way turns there only
    // round its blocked cell.
    auto sideAt = [&](Vec2 cameFrom, int corner) -> std::int8_t {
        const Corner& c = _corners[static_cast<std::size_t>(corner)];
        if (!c.single) return 0;
        const float side = Cross(cameFrom, c.at, c.blocked);
        return side > 0 ? 1 : (side < 0 ? -1 : 0);
    };
    // The part [t0, t1] of portal m, seen from root.
    auto wedge = [&](Vec2 root, int corner, float g, int parent, int m, float t0, float t1) {
        const Link& l = _links[static_cast<std::size_t>(m)];
        const Vec2 p0 = t0 <= 0 ? l.a : l.a + (l.b - l.a) * t0;
        const Vec2 p1 = t1 >= 1 ? l.b : l.a + (l.b - l.a) * t1;
        const int c0 = t0 <= 0 ? l.cornerA : -1, c1 = t1 >= 1 ? l.cornerB : -1;
        // A wedge narrowed to a point sees only along one line (through a point where rectangles
        // meet, round and round): the wedges beside it see that line too. Only a corner there is
        // worth going on to, to turn at.
        if (std::fabs(p1.x - p0.x) + std::fabs(p1.y - p0.y) < 1e-4f) {
            const int there = c0 >= 0 ? c0 : c1;
            if (there < 0 || p0 == root) return;
            const float ge = g + Len2(p0 - root);
            if (firstAt(there, ge)) turn(p0, there, ge, parent, root, sideAt(root, there));
            return;
        }
        const bool bIsLeft = l.side == 0 || l.side == 3;  // +x looks to higher z, +z looks to lower x
        Node n;
        n.kind = Node::Wedge;
        n.root = root;
        n.rootCorner = corner;
        n.g = g;
        const Vec2 q = Crossing(root, to, p0, p1);
        n.f = g + Len2(q - root) + Len2(to - q);
        n.parent = parent;
        n.via = m;
        n.left = bIsLeft ? p1 : p0;
        n.right = bIsLeft ? p0 : p1;
        n.leftCorner = bIsLeft ? c1 : c0;
        n.rightCorner = bIsLeft ? c0 : c1;
        push(n);
    };
    auto finish = [&](float length, int parent) {
        Node n;
        n.kind = Node::Final;
        n.g = n.f = length;
        n.parent = parent;
        push(n);
    };

    // The portals of a rectangle that may lie where `narrow` says, side by side and along each
    // in order: a long street has many, and a way from a point off a side's line sees few of
    // them. `narrow` bounds the coordinate along the side's line; sides through the root, and
    // sides of few portals, where bounding costs more than it saves, are tried whole.
    auto eachNear = [&](const Rect& r, Vec2 root, auto&& narrow, auto&& body) {
        for (int s = 0, begin = r.firstLink; s < 4; begin = r.sideEnd[s++]) {
            const int end = r.sideEnd[s];
            if (begin == end) continue;
            const bool alongZ = s < 2;
            const Vec2 first = _links[static_cast<std::size_t>(begin)].a;
            const float at = alongZ ? first.x : first.y;
            float lo = -1e30f, hi = 1e30f;
            if (end - begin >= 4 && std::fabs((alongZ ? root.x : root.y) - at) >= 1e-3f) narrow(alongZ, at, lo, hi);
            for (int i = begin; i < end; ++i) {
                const Link& m = _links[static_cast<std::size_t>(i)];
                if ((alongZ ? m.b.y : m.b.x) < lo) continue;
                if ((alongZ ? m.a.y : m.a.x) > hi) break;
                body(i, m);
            }
        }
    };
    auto alongTo = [&](const Node& cur, int self, Vec2 e, int corner, bool allowed) {
        if (corner < 0 || !allowed || e == cur.root) return;
        const float g = cur.g + Len2(e - cur.root);
        if (firstAt(corner, g)) turn(e, corner, g, self, cur.root, sideAt(cur.root, corner));
    };
    auto expandTurn = [&](const Node& cur, int self) {
        int start[4];
        const int* rects = start;
        int count;
        if (cur.rootCorner >= 0) {
            const Corner& c = _corners[static_cast<std::size_t>(cur.rootCorner)];
            rects = c.rects;
            count = c.rectCount;
        } else {
            count = RectsAt(cur.root, start);
        }
        // Turning round a corner, the way goes on only to the side it turns to.
        auto allowed = [&](Vec2 p) { return cur.side == 0 || Cross(cur.from, cur.root, p) * cur.side >= 0; };
        // Turning round the end of a portal, the way goes on where the portal leads, not back.
        const int behind = cur.via >= 0 ? _links[static_cast<std::size_t>(cur.via)].from : -1;
        for (int k = 0; k < count; ++k) {
            const int y = rects[k];
            if (y == behind) continue;
            if (y == goalRect && allowed(to)) finish(cur.g + Len2(to - cur.root), self);
            eachNear(
                _rects[static_cast<std::size_t>(y)], cur.root,
                [&](bool alongZ, float at, float& lo, float& hi) {
                    if (cur.side != 0) SeenAlong(cur.from, cur.root, cur.side, alongZ, at, _cell, lo, hi);
                },
                [&](int i, const Link& m) {
                    if (OnLineOf(cur.root, m.a, m.b)) {
                        // Along the side to a corner at an end of the portal, to turn there.
                        alongTo(cur, self, m.a, m.cornerA, allowed(m.a));
                        alongTo(cur, self, m.b, m.cornerB, allowed(m.b));
                        return;
                    }
                    if (std::find(rects, rects + count, m.to) != rects + count) return;
                    float t0 = 0, t1 = 1;
                    if (cur.side != 0)
                        KeepWhere(Cross(cur.from, cur.root, m.a), Cross(cur.from, cur.root, m.b), cur.side, t0, t1);
                    if (t0 <= t1) wedge(cur.root, cur.rootCorner, cur.g, self, i, t0, t1);
                });
        }
    };
    auto expandWedge = [&](const Node& cur, int self) {
        const Link& via = _links[static_cast<std::size_t>(cur.via)];
        const int x = via.to;
        if (x == goalRect && Cross(cur.root, cur.right, to) >= 0 && Cross(cur.root, cur.left, to) <= 0)
            finish(cur.g + Len2(to - cur.root), self);
        const Rect& r = _rects[static_cast<std::size_t>(x)];
        eachNear(r, cur.root,
                 [&](bool alongZ, float at, float& lo, float& hi) {
                     SeenAlong(cur.root, cur.right, 1, alongZ, at, _cell, lo, hi);
                     SeenAlong(cur.root, cur.left, -1, alongZ, at, _cell, lo, hi);
                 },
                 [&](int i, const Link& m) {
                     if (m.to == via.from) return;
                     if (OnLineOf(cur.root, m.a, m.b)) {
                         // Straight on along the side, to a corner at an end of the portal.
                         auto seen = [&](Vec2 p) {
                             return Cross(cur.root, cur.right, p) >= 0 && Cross(cur.root, cur.left, p) <= 0;
                         };
                         alongTo(cur, self, m.a, m.cornerA, seen(m.a));
                         alongTo(cur, self, m.b, m.cornerB, seen(m.b));
                         return;
                     }
                     float t0 = 0, t1 = 1;
                     KeepWhere(Cross(cur.root, cur.right, m.a), Cross(cur.root, cur.right, m.b), 1, t0, t1);
                     KeepWhere(Cross(cur.root, cur.left, m.a), Cross(cur.root, cur.left, m.b), -1, t0, t1);
                     if (t0 <= t1) wedge(cur.root, cur.rootCorner, cur.g, self, i, t0, t1);
                 });
        // What the root does not see past an end of the portal, the way reaches turning round it.
        if (cur.leftCorner >= 0) {
            const float g = cur.g + Len2(cur.left - cur.root);
            if (firstAt(cur.leftCorner, g)) turn(cur.left, cur.leftCorner, g, self, cur.root, 1, cur.via);
        }
        if (cur.rightCorner >= 0) {
            const float g = cur.g + Len2(cur.right - cur.root);
            if (firstAt(cur.rightCorner, g)) turn(cur.right, cur.rightCorner, g, self, cur.root, -1, cur.via);
        }
    };

    turn(from, -1, 0, -1, from, 0);
    open(0);
    // A bound on the work of one search, far above what any needs: each corner and portal seen
    // from many roots.
    const std::size_t maxNodes = (_links.size() + _corners.size()) * 64 + 4096;
    // A node is read in place while its expansion adds to the list: room enough first.
    auto room = [&]() {
        if (_nodes.capacity() - _nodes.size() < _mostMade)
            _nodes.reserve(std::max(2 * _nodes.capacity(), _nodes.size() + _mostMade));
    };
    for (;;) {
        if (held == kNone && _open.empty()) {
            if (_later.empty()) break;
            refill();
        }
        if (_nodes.size() >= maxNodes) break;
        std::uint64_t key = held;
        held = kNone;
        if (key == kNone) key = PopLeastKey(_open);
        const int id = static_cast<int>(key & 0xffffffffu);
        room();
        const Node& cur = _nodes[static_cast<std::size_t>(id)];
        if (cur.kind == Node::Final) {
            path.clear();
            path.push_back(to);
            for (int i = cur.parent; i >= 0; i = _nodes[static_cast<std::size_t>(i)].parent) {
                const Vec2 root = _nodes[static_cast<std::size_t>(i)].root;
                if (!(path.back() == root)) path.push_back(root);
            }
            std::reverse(path.begin(), path.end());
            return true;
        }
        // Its root was reached shorter since: that way's nodes cover it.
        if (cur.rootCorner >= 0 && _cornerG[static_cast<std::size_t>(cur.rootCorner)] < cur.g) continue;
        std::size_t made = _nodes.size();
        if (cur.kind == Node::Turn) expandTurn(cur, id);
        else expandWedge(cur, id);
        assert(_nodes.size() - made <= _mostMade);
        while (_nodes.size() == made + 1 && _nodes.back().kind == Node::Wedge && _nodes.size() < maxNodes) {
            room();
            expandWedge(_nodes.back(), static_cast<int>(made));
            made += 1;
            assert(_nodes.size() - made <= _mostMade);
        }
        open(made);
    }
    path.clear();
    path.push_back(from);
    return false;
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
        if (!Search(goalRect, start, goal, _points)) reached = false;
    }
    for (std::size_t i = 1; i < _points.size(); ++i) out.corners.push_back({_points[i].x, y, _points[i].y});
    if (out.corners.size() == 1) out.corners.push_back(out.corners.front());
    out.found = reached;
}

}  // namespace engine
