#pragma once
// Plain value records that mirror the engine's vector and rotation field by field, so that they can
// be stored by serialisers that know only numbers. Each converts implicitly to and from its engine
// type, component by component (a quaternion is never normalised on the way).
//
//   SerializableVector3      x, y, z               <-> engine::Vec3   ToString() "[1, 2.5, -3]"
//   SerializableQuaternion   x, y, z, w            <-> engine::Quat   ToString() "[0, 0, 0, 1]"
//
// ToString writes each component in the general number format with up to 7 significant digits
// (NumberCulture::Device()).

#include <string>

#include "engine/core/Math.h"

namespace Template::Scripts::Utils::SerializableUtils {

struct SerializableVector3 {
    float x = 0, y = 0, z = 0;

    constexpr SerializableVector3() noexcept = default;
    constexpr SerializableVector3(float rX, float rY, float rZ) noexcept : x(rX), y(rY), z(rZ) {}
    constexpr SerializableVector3(engine::Vec3 v) noexcept : x(v.x), y(v.y), z(v.z) {}  // NOLINT: implicit
    constexpr operator engine::Vec3() const noexcept { return {x, y, z}; }              // NOLINT: implicit

    [[nodiscard]] std::string ToString() const;
    friend constexpr bool operator==(const SerializableVector3&, const SerializableVector3&) = default;
};

struct SerializableQuaternion {
    float x = 0, y = 0, z = 0, w = 0;

    constexpr SerializableQuaternion() noexcept = default;
    constexpr SerializableQuaternion(float rX, float rY, float rZ, float rW) noexcept : x(rX), y(rY), z(rZ), w(rW) {}
    constexpr SerializableQuaternion(engine::Quat q) noexcept : x(q.x), y(q.y), z(q.z), w(q.w) {}  // NOLINT: implicit
    constexpr operator engine::Quat() const noexcept { return {x, y, z, w}; }                       // NOLINT: implicit

    [[nodiscard]] std::string ToString() const;
    friend constexpr bool operator==(const SerializableQuaternion&, const SerializableQuaternion&) = default;
};

}  // namespace Template::Scripts::Utils::SerializableUtils
