#pragma once
// Value types for geometry: 2-D and 3-D vectors, rotation quaternions, colours.
//
//   Vec2, Vec3         component-wise arithmetic, Dot, Cross, Length, Normalized, Distance, Lerp, MoveTowards
//   Quat               Identity, AngleAxis, Euler, LookRotation (forward with world up), Slerp, RotateTowards,
//                      rotation of a vector (q * v), composition (a * b), Inverse
//   Color              RGBA floats
//
// Positions are in scene units with y up; the forward axis is +z, right is +x.
// Only sqrt is used where results reach the simulation's state bit for bit across builds; sin, cos,
// acos and atan2 appear in rotations built from angles, which are authored or visual.

#include <cmath>

namespace engine {

struct Vec2 {
    float x = 0, y = 0;

    friend constexpr Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
    friend constexpr Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
    friend constexpr bool operator==(Vec2 a, Vec2 b) = default;
    [[nodiscard]] float Length() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;

    static constexpr Vec3 Zero() { return {0, 0, 0}; }
    static constexpr Vec3 One() { return {1, 1, 1}; }
    static constexpr Vec3 Up() { return {0, 1, 0}; }
    static constexpr Vec3 Down() { return {0, -1, 0}; }
    static constexpr Vec3 Left() { return {-1, 0, 0}; }
    static constexpr Vec3 Right() { return {1, 0, 0}; }
    static constexpr Vec3 Forward() { return {0, 0, 1}; }
    static constexpr Vec3 Back() { return {0, 0, -1}; }

    friend constexpr Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend constexpr Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend constexpr Vec3 operator-(Vec3 a) { return {-a.x, -a.y, -a.z}; }
    friend constexpr Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    friend constexpr Vec3 operator*(float s, Vec3 a) { return {a.x * s, a.y * s, a.z * s}; }
    friend constexpr Vec3 operator/(Vec3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
    constexpr Vec3& operator+=(Vec3 b) { return *this = *this + b; }
    constexpr Vec3& operator-=(Vec3 b) { return *this = *this - b; }
    constexpr Vec3& operator*=(float s) { return *this = *this * s; }
    friend constexpr bool operator==(Vec3 a, Vec3 b) = default;

    [[nodiscard]] constexpr float SqrLength() const { return x * x + y * y + z * z; }
    [[nodiscard]] float Length() const { return std::sqrt(SqrLength()); }
    // Unit vector along this one; a vector of length 0.00001 or less becomes zero.
    [[nodiscard]] Vec3 Normalized() const {
        const float len = Length();
        return len > 1e-5f ? *this / len : Zero();
    }
};

[[nodiscard]] constexpr float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
[[nodiscard]] constexpr Vec3 Cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
[[nodiscard]] constexpr Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
[[nodiscard]] inline float Distance(Vec3 a, Vec3 b) { return (a - b).Length(); }
[[nodiscard]] constexpr Vec3 Lerp(Vec3 a, Vec3 b, float t) {
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return a + (b - a) * t;
}
// Moves `from` toward `to` by at most `maxDelta`, never past it.
[[nodiscard]] Vec3 MoveTowards(Vec3 from, Vec3 to, float maxDelta);

struct Quat {
    float x = 0, y = 0, z = 0, w = 1;

    static constexpr Quat Identity() { return {0, 0, 0, 1}; }
    // Rotation of `degrees` about `axis` (need not be unit length).
    [[nodiscard]] static Quat AngleAxis(float degrees, Vec3 axis);
    // Rotation from Euler angles in degrees, applied z, then x, then y.
    [[nodiscard]] static Quat Euler(float xDeg, float yDeg, float zDeg);
    // Rotation whose forward axis is `forward` and whose up is as close to `up` as possible.
    // A zero forward gives the identity.
    [[nodiscard]] static Quat LookRotation(Vec3 forward, Vec3 up = Vec3::Up());

    [[nodiscard]] Quat Inverse() const { return {-x, -y, -z, w}; }
    [[nodiscard]] Quat Normalized() const;
    [[nodiscard]] Vec3 EulerAngles() const;  // degrees, each in [0, 360)

    friend Quat operator*(Quat a, Quat b);
    friend Vec3 operator*(Quat q, Vec3 v);
    friend constexpr bool operator==(Quat a, Quat b) = default;
};

[[nodiscard]] float Dot(Quat a, Quat b);
[[nodiscard]] float Angle(Quat a, Quat b);  // degrees between two rotations
[[nodiscard]] Quat Slerp(Quat a, Quat b, float t);
[[nodiscard]] Quat RotateTowards(Quat from, Quat to, float maxDegrees);

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend constexpr bool operator==(Color a, Color b) = default;
};

}  // namespace engine
