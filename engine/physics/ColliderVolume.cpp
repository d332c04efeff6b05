// Overlap and ray tests between placed collider shapes. Only sqrt is used, so the results are the same
// bit for bit natively and in the web build.

#include <algorithm>
#include <cmath>

#include "engine/physics/Physics.h"

namespace engine {
namespace {

constexpr float kParallel = 1e-6f;

[[nodiscard]] float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
[[nodiscard]] float Abs(float v) { return v < 0 ? -v : v; }
[[nodiscard]] float At(Vec3 v, int i) { return i == 0 ? v.x : (i == 1 ? v.y : v.z); }
[[nodiscard]] Vec3 Abs(Vec3 v) { return {Abs(v.x), Abs(v.y), Abs(v.z)}; }

[[nodiscard]] bool IsRound(const ColliderVolume& v) { return v.shape != ColliderShape::Box; }

[[nodiscard]] Vec3 ClosestOnSegment(Vec3 p, Vec3 a, Vec3 b) {
    const Vec3 ab = b - a;
    const float len2 = ab.SqrLength();
    if (len2 <= 0) return a;
    return a + ab * Clamp01(Dot(p - a, ab) / len2);
}

// Squared distance between segments p1-q1 and p2-q2 (the closest points of the two, clamped to the
// segments; degenerate segments are points).
[[nodiscard]] float SegmentSegmentSq(Vec3 p1, Vec3 q1, Vec3 p2, Vec3 q2) {
    const Vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    const float a = d1.SqrLength(), e = d2.SqrLength(), f = Dot(d2, r);
    float s = 0, t = 0;
    if (a <= kParallel && e <= kParallel) return r.SqrLength();
    if (a <= kParallel) {
        t = Clamp01(f / e);
    } else {
        const float c = Dot(d1, r);
        if (e <= kParallel) {
            s = Clamp01(-c / a);
        } else {
            const float b = Dot(d1, d2);
            const float denom = a * e - b * b;
            s = denom > kParallel * a * e ? Clamp01((b * f - c * e) / denom) : 0.0f;
            t = (b * s + f) / e;
            if (t < 0) {
                t = 0;
                s = Clamp01(-c / a);
            } else if (t > 1) {
                t = 1;
                s = Clamp01((b - c) / a);
            }
        }
    }
    return ((p1 + d1 * s) - (p2 + d2 * t)).SqrLength();
}

// A point in a box's own frame: coordinates along its axes, relative to its centre.
[[nodiscard]] Vec3 ToBox(const ColliderVolume& box, Vec3 p) {
    const Vec3 d = p - box.center;
    return {Dot(d, box.axes[0]), Dot(d, box.axes[1]), Dot(d, box.axes[2])};
}

// Squared distance from a point (in the box's frame) to the box [-h, h].
[[nodiscard]] float PointBoxSq(Vec3 p, Vec3 h) {
    float sq = 0;
    for (int i = 0; i < 3; ++i) {
        const float v = At(p, i), e = At(h, i);
        const float out = v < -e ? -e - v : (v > e ? v - e : 0.0f);
        sq += out * out;
    }
    return sq;
}

// Whether the segment p-q (in the box's frame) passes through the box [-h, h].
[[nodiscard]] bool SegmentCrossesBox(Vec3 p, Vec3 q, Vec3 h) {
    float t0 = 0, t1 = 1;
    for (int i = 0; i < 3; ++i) {
        const float o = At(p, i), d = At(q, i) - o, e = At(h, i);
        if (Abs(d) <= kParallel) {
            if (o < -e || o > e) return false;
            continue;
        }
        float ta = (-e - o) / d, tb = (e - o) / d;
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (t0 > t1) return false;
    }
    return true;
}

// Squared distance from a segment (in the box's frame) to the box. When they do not meet, the closest
// pair involves an end of the segment or one of the box's twelve edges.
[[nodiscard]] float SegmentBoxSq(Vec3 p, Vec3 q, Vec3 h) {
    if (SegmentCrossesBox(p, q, h)) return 0;
    float best = std::min(PointBoxSq(p, h), PointBoxSq(q, h));
    if (p == q) return best;
    for (int axis = 0; axis < 3; ++axis) {
        const int u = (axis + 1) % 3, v = (axis + 2) % 3;
        for (int corner = 0; corner < 4; ++corner) {
            float a[3], b[3];
            a[axis] = -At(h, axis);
            b[axis] = At(h, axis);
            a[u] = b[u] = (corner & 1) ? At(h, u) : -At(h, u);
            a[v] = b[v] = (corner & 2) ? At(h, v) : -At(h, v);
            best = std::min(best, SegmentSegmentSq(p, q, {a[0], a[1], a[2]}, {b[0], b[1], b[2]}));
        }
    }
    return best;
}

[[nodiscard]] bool RoundRound(const ColliderVolume& a, const ColliderVolume& b) {
    const float r = a.radius + b.radius;
    return SegmentSegmentSq(a.segmentA, a.segmentB, b.segmentA, b.segmentB) <= r * r;
}

[[nodiscard]] bool RoundBox(const ColliderVolume& round, const ColliderVolume& box) {
    const Vec3 p = ToBox(box, round.segmentA), q = ToBox(box, round.segmentB);
    // Wholly beyond one face of the box by more than the radius: the common case, decided at once.
    const float r = round.radius;
    for (int i = 0; i < 3; ++i) {
        const float e = At(box.halfExtents, i) + r, a = At(p, i), b = At(q, i);
        if ((a > e && b > e) || (a < -e && b < -e)) return false;
    }
    return SegmentBoxSq(p, q, box.halfExtents) <= r * r;
}

// Separating axes of two oriented boxes: their six face normals and the nine cross products of
// their edges. The small slack keeps near-parallel edges from producing a false separating axis.
[[nodiscard]] bool BoxBox(const ColliderVolume& a, const ColliderVolume& b) {
    constexpr float kSlack = 1e-6f;
    float R[3][3], AbsR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            R[i][j] = Dot(a.axes[i], b.axes[j]);
            AbsR[i][j] = Abs(R[i][j]) + kSlack;
        }
    const Vec3 d = b.center - a.center;
    const float t[3] = {Dot(d, a.axes[0]), Dot(d, a.axes[1]), Dot(d, a.axes[2])};
    const float ea[3] = {a.halfExtents.x, a.halfExtents.y, a.halfExtents.z};
    const float eb[3] = {b.halfExtents.x, b.halfExtents.y, b.halfExtents.z};
    for (int i = 0; i < 3; ++i) {
        const float rb = eb[0] * AbsR[i][0] + eb[1] * AbsR[i][1] + eb[2] * AbsR[i][2];
        if (Abs(t[i]) > ea[i] + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        const float ra = ea[0] * AbsR[0][j] + ea[1] * AbsR[1][j] + ea[2] * AbsR[2][j];
        if (Abs(t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j]) > ra + eb[j]) return false;
    }
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            const float ra = ea[i1] * AbsR[i2][j] + ea[i2] * AbsR[i1][j];
            const float rb = eb[j1] * AbsR[i][j2] + eb[j2] * AbsR[i][j1];
            if (Abs(t[i2] * R[i1][j] - t[i1] * R[i2][j]) > ra + rb) return false;
        }
    }
    return true;
}

// Entry distance of a ray into a sphere, for an origin outside it.
[[nodiscard]] bool RaySphere(Vec3 o, Vec3 d, Vec3 c, float r, float& t) {
    const Vec3 m = o - c;
    const float b = Dot(m, d), cc = m.SqrLength() - r * r;
    if (cc >= 0 && b >= 0) return false;  // outside (or on the surface) and not heading in
    const float disc = b * b - cc;
    if (disc < 0) return false;
    t = std::max(0.0f, -b - std::sqrt(disc));
    return true;
}

// Entry of a ray into a capsule's side (the cylinder between its ends), for an origin outside it.
[[nodiscard]] bool RayCylinderSide(Vec3 o, Vec3 d, Vec3 pa, Vec3 pb, float r, float& t) {
    const Vec3 ba = pb - pa, oa = o - pa;
    const float baba = ba.SqrLength(), bard = Dot(ba, d), baoa = Dot(ba, oa);
    const float a = baba - bard * bard;
    if (baba <= 0 || a <= kParallel * baba) return false;  // a point, or a ray along the axis: the caps decide
    const float b = baba * Dot(oa, d) - baoa * bard;
    const float c = baba * oa.SqrLength() - baoa * baoa - r * r * baba;
    const float h = b * b - a * c;
    if (h < 0) return false;
    const float hit = (-b - std::sqrt(h)) / a;
    if (hit < 0) return false;
    const float y = baoa + hit * bard;
    if (y < 0 || y > baba) return false;
    t = hit;
    return true;
}

[[nodiscard]] bool RayRound(const ColliderVolume& v, const Ray& ray, float& t, Vec3& normal) {
    const Vec3 o = ray.origin, d = ray.direction;
    const float r2 = v.radius * v.radius;
    if ((o - ClosestOnSegment(o, v.segmentA, v.segmentB)).SqrLength() < r2) return false;  // starts inside
    // The capsule is the union of its side and two end spheres, all entered from outside: the first
    // entry into any of them is the entry into the whole.
    bool found = false;
    float best = 0, candidate = 0;
    if (RayCylinderSide(o, d, v.segmentA, v.segmentB, v.radius, candidate)) found = true, best = candidate;
    if (RaySphere(o, d, v.segmentA, v.radius, candidate) && (!found || candidate < best)) found = true, best = candidate;
    if (v.segmentB != v.segmentA && RaySphere(o, d, v.segmentB, v.radius, candidate) && (!found || candidate < best))
        found = true, best = candidate;
    if (!found) return false;
    t = best;
    const Vec3 p = ray.At(t);
    normal = (p - ClosestOnSegment(p, v.segmentA, v.segmentB)).Normalized();
    return true;
}

[[nodiscard]] bool RayBox(const ColliderVolume& v, const Ray& ray, float& t, Vec3& normal) {
    const Vec3 o = ToBox(v, ray.origin);
    const Vec3 d{Dot(ray.direction, v.axes[0]), Dot(ray.direction, v.axes[1]), Dot(ray.direction, v.axes[2])};
    float t0 = -kInfinity, t1 = kInfinity;
    int entryAxis = -1;
    float entrySign = 0;
    for (int i = 0; i < 3; ++i) {
        const float oi = At(o, i), di = At(d, i), e = At(v.halfExtents, i);
        if (Abs(di) <= kParallel) {
            if (oi < -e || oi > e) return false;
            continue;
        }
        const float ta = (-e - oi) / di, tb = (e - oi) / di;
        const float lo = std::min(ta, tb), hi = std::max(ta, tb);
        if (lo > t0) {
            t0 = lo;
            entryAxis = i;
            entrySign = di > 0 ? -1.0f : 1.0f;
        }
        t1 = std::min(t1, hi);
        if (t0 > t1) return false;
    }
    if (t0 < 0 || entryAxis < 0) return false;  // behind the origin, or the origin is inside
    t = t0;
    normal = v.axes[entryAxis] * entrySign;
    return true;
}

}  // namespace

Bounds ColliderVolume::WorldBounds() const {
    if (IsRound(*this)) {
        const Vec3 r{radius, radius, radius};
        const Vec3 lo{std::min(segmentA.x, segmentB.x), std::min(segmentA.y, segmentB.y), std::min(segmentA.z, segmentB.z)};
        const Vec3 hi{std::max(segmentA.x, segmentB.x), std::max(segmentA.y, segmentB.y), std::max(segmentA.z, segmentB.z)};
        return Bounds::FromMinMax(lo - r, hi + r);
    }
    const Vec3 ext = Abs(axes[0]) * halfExtents.x + Abs(axes[1]) * halfExtents.y + Abs(axes[2]) * halfExtents.z;
    return {center, ext * 2.0f};
}

bool Overlap(const ColliderVolume& a, const ColliderVolume& b) {
    const bool ra = IsRound(a), rb = IsRound(b);
    if (ra && rb) return RoundRound(a, b);
    if (ra) return RoundBox(a, b);
    if (rb) return RoundBox(b, a);
    return BoxBox(a, b);
}

bool IntersectRay(const ColliderVolume& volume, const Ray& ray, float maxDistance, float& distance, Vec3& normal) {
    float t = 0;
    Vec3 n;
    const bool hit = IsRound(volume) ? RayRound(volume, ray, t, n) : RayBox(volume, ray, t, n);
    if (!hit || !(t <= maxDistance)) return false;
    distance = t;
    normal = n;
    return true;
}

}  // namespace engine
