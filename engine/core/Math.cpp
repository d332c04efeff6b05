/*
 * Builds, combines, blends and reads back rotations held as quaternions, and steps points towards
 * a target. Callers give and get angles in degrees; the trigonometry works in radians. Rotations
 * are expected to have unit length, so LookRotation and Slerp normalise what they return. A
 * quaternion and its negation are the same rotation, which Angle and Slerp both allow for.
 */
#include "engine/core/Math.h"

#include <algorithm>
#include <numbers>

namespace engine {
namespace {
constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;
}  // namespace

Vec3 MoveTowards(Vec3 from, Vec3 to, float maxDelta) {
    const Vec3 d = to - from;
    const float dist = d.Length();
    // Returning `to` itself prevents overshoot and lets callers compare for arrival. The zero test
    // protects the division below when maxDelta is negative.
    if (dist <= maxDelta || dist == 0.0f) return to;
    return from + d / dist * maxDelta;
}

Quat Quat::AngleAxis(float degrees, Vec3 axis) {
    const Vec3 n = axis.Normalized();
    // A quaternion holds half the angle, as it acts on a vector from both sides: 90° gives a sine
    // and cosine of 45°, both about 0.7071.
    const float half = degrees * kDegToRad * 0.5f;
    const float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quat Quat::Euler(float xDeg, float yDeg, float zDeg) {
    // The rightmost factor acts first: z, then x, then y. EulerAngles undoes exactly this order,
    // so the two must change together.
    return AngleAxis(yDeg, Vec3::Up()) * AngleAxis(xDeg, Vec3::Right()) * AngleAxis(zDeg, Vec3::Forward());
}

Quat Quat::LookRotation(Vec3 forward, Vec3 up) {
    const Vec3 f = forward.Normalized();
    if (f == Vec3::Zero()) return Identity();
    Vec3 r = Cross(up, f).Normalized();
    if (r == Vec3::Zero()) {
        // Looking straight along `up`: pick any right axis perpendicular to forward.
        r = Cross(Vec3::Forward(), f).Normalized();
        // Still zero when forward itself lies along the z axis; +x is then perpendicular to it.
        if (r == Vec3::Zero()) r = Vec3::Right();
    }
    const Vec3 u = Cross(f, r);
    // Rotation matrix with columns r, u, f to quaternion.
    const float m00 = r.x, m01 = u.x, m02 = f.x;
    const float m10 = r.y, m11 = u.y, m12 = f.y;
    const float m20 = r.z, m21 = u.z, m22 = f.z;
    const float trace = m00 + m11 + m22;
    Quat q;
    // Each branch divides by four times one component, picked so that it is not near zero. No
    // rotation has trace 3, so s = 4 and w = 1. A half turn about y has trace -1 and m11 = 1, so
    // the third branch gives s = 4 and y = 1.
    if (trace > 0) {
        const float s = std::sqrt(trace + 1.0f) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}

Quat Quat::Normalized() const {
    const float len = std::sqrt(x * x + y * y + z * z + w * w);
    if (len == 0.0f) return Identity();
    return {x / len, y / len, z / len, w / len};
}

Vec3 Quat::EulerAngles() const {
    // Inverse of Euler(): y (yaw), x (pitch), z (roll) with order z, x, y.
    const float sinX = std::clamp(2.0f * (w * x - y * z), -1.0f, 1.0f);
    // Rounding can push the sine just past 1, where asin would return NaN; hence the clamp above.
    float ex = std::asin(sinX);
    float ey, ez;
    // Beyond about 89.2° of pitch, yaw and roll turn about nearly the same axis and cannot be told
    // apart. The other branch sets roll to 0 and gives the whole turn to yaw.
    if (std::fabs(sinX) < 0.9999f) {
        ey = std::atan2(2.0f * (w * y + x * z), 1.0f - 2.0f * (x * x + y * y));
        ez = std::atan2(2.0f * (w * z + x * y), 1.0f - 2.0f * (x * x + z * z));
    } else {
        ey = std::atan2(-2.0f * (x * z - w * y), 1.0f - 2.0f * (y * y + z * z));
        ez = 0;
    }
    auto wrap = [](float deg) {
        // fmod keeps the sign, so -30 stays -30 here and becomes 330 below.
        deg = std::fmod(deg, 360.0f);
        return deg < 0 ? deg + 360.0f : deg;
    };
    return {wrap(ex * kRadToDeg), wrap(ey * kRadToDeg), wrap(ez * kRadToDeg)};
}

// The product applies b first, then a; swapping them generally gives another rotation.
Quat operator*(Quat a, Quat b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

Vec3 operator*(Quat q, Vec3 v) {
    const Vec3 u{q.x, q.y, q.z};
    // Equals q·v·q⁻¹ for a unit q, with fewer multiplications. For 90° about z and v = (1, 0, 0),
    // t is (0, 1.414, 0); the sum is (1, 0, 0) + (0, 1, 0) + (-1, 0, 0) = (0, 1, 0).
    const Vec3 t = Cross(u, v) * 2.0f;
    return v + t * q.w + Cross(u, t);
}

float Dot(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

float Angle(Quat a, Quat b) {
    const float d = std::min(std::fabs(Dot(a, b)), 1.0f);
    // Rotations less than about 0.16° apart count as equal, and RotateTowards then returns its
    // target.
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * kRadToDeg;
}

Quat Slerp(Quat a, Quat b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    float d = Dot(a, b);
    // Negating b keeps its rotation but makes the blend take the shorter way round.
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // So close together, sin(theta) nears 0 and the divisions below lose precision; a normalised
    // straight blend is nearly the same.
    if (d > 0.9995f) {
        return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
            .Normalized();
    }
    const float theta = std::acos(d);
    const float sa = std::sin((1 - t) * theta) / std::sin(theta);
    const float sb = std::sin(t * theta) / std::sin(theta);
    return Quat{a.x * sa + b.x * sb, a.y * sa + b.y * sb, a.z * sa + b.z * sb, a.w * sa + b.w * sb}.Normalized();
}

Quat RotateTowards(Quat from, Quat to, float maxDegrees) {
    const float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    // For rotations 90° apart and a limit of 30°, t is 1/3. A negative limit is clamped to 0 in
    // Slerp, so the rotation stays at `from`.
    return Slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

}  // namespace engine
