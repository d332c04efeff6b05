#pragma once
// Position, rotation and scale of a scene object, local to its parent and in the world.
// The hierarchy itself (parent, children) belongs to the scene object, which tells its transform
// whenever the parent changes.
//
// World values of an object under a parent are kept once worked out, and marked stale when the
// object's own local values, an ancestor's, or the parent change: reading them again is a load. A
// kept value is the one the walk up the parents gives, worked out by the same operations in the same
// order, so keeping it changes no result.

#include <cstdint>
#include <cstring>

#include "engine/core/Math.h"

namespace engine {

class SceneObject;

class Transform {
public:
    explicit Transform(SceneObject& owner) : _owner(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    [[nodiscard]] SceneObject& Owner() const noexcept { return *_owner; }
    [[nodiscard]] Transform* Parent() const noexcept { return _parent; }

    // Local to the parent (the world for a root object)
    [[nodiscard]] Vec3 LocalPosition() const noexcept { return _localPosition; }
    [[nodiscard]] Quat LocalRotation() const noexcept { return _localRotation; }
    [[nodiscard]] Vec3 LocalScale() const noexcept { return _localScale; }
    void SetLocalPosition(Vec3 p) noexcept {
        _localPosition = p;
        Changed(kPosition, kPosition);
    }
    void SetLocalRotation(Quat q) noexcept {
        if (SameBits(q, _localRotation)) return;  // the kept values below it still hold
        _localRotation = q;
        Changed(kRotation, kRotation | kPosition);
    }
    void SetLocalScale(Vec3 s) noexcept {
        _localScale = s;
        Changed(kScale, kScale | kPosition);
    }

    // World
    [[nodiscard]] Vec3 Position() const;
    [[nodiscard]] Quat Rotation() const;
    [[nodiscard]] Vec3 LossyScale() const;
    void SetPosition(Vec3 world);
    void SetRotation(Quat world);
    void Translate(Vec3 worldDelta) { SetPosition(Position() + worldDelta); }

    // Axes in world space
    [[nodiscard]] Vec3 Forward() const { return Rotation() * Vec3::Forward(); }
    [[nodiscard]] Vec3 Right() const { return Rotation() * Vec3::Right(); }
    [[nodiscard]] Vec3 Up() const { return Rotation() * Vec3::Up(); }

    // Turns the forward axis toward a world point, or along a direction, with world up as up.
    void LookAt(Vec3 worldPoint, Vec3 up = Vec3::Up());
    void LookAlong(Vec3 direction, Vec3 up = Vec3::Up());

    // Conversions between this transform's local space and the world
    [[nodiscard]] Vec3 TransformPoint(Vec3 local) const;
    [[nodiscard]] Vec3 InverseTransformPoint(Vec3 world) const;
    [[nodiscard]] Vec3 TransformDirection(Vec3 local) const { return Rotation() * local; }

private:
    friend class SceneObject;

    // Which kept world values are stale. Only an object under a parent keeps them (a root's world
    // values are its local ones). If an object's parent is itself under a parent and has a value
    // stale, the object has that value stale too: a change stops going down where it finds its
    // values stale already, and working a value out works the parent's out first.
    enum Stale : std::uint8_t { kPosition = 1, kRotation = 2, kScale = 4, kAll = 7 };

    // `own`: this object's values the change makes stale; `below`: its descendants'. Children that
    // are known to have them stale already are not visited: moving an object whose children nobody
    // read since touches nothing but the object.
    void Changed(std::uint8_t own, std::uint8_t below) noexcept {
        if (_parent) _stale |= own;
        if (_childCount != 0 && (_childrenStale & below) != below) MarkChildren(below);
    }
    void MarkChildren(std::uint8_t stale) noexcept;
    // Equal to the bit (0 and -0 differ): only then is every value worked out from it the same.
    [[nodiscard]] static bool SameBits(Quat a, Quat b) noexcept { return std::memcmp(&a, &b, sizeof(Quat)) == 0; }
    void Kept(std::uint8_t value) const noexcept;  // a value worked out: no longer stale
    // Called by the scene object whenever its parent changes (nullptr: it became a root).
    void SetParent(Transform* parent) noexcept;

    // What nearly every call reads comes first.
    Transform* _parent = nullptr;
    Vec3 _localPosition{};
    Quat _localRotation{};
    Vec3 _localScale = Vec3::One();
    mutable std::uint8_t _stale = kAll;
    // Values every child has stale: a child that works one out clears it here.
    mutable std::uint8_t _childrenStale = 0;
    std::uint32_t _childCount = 0;
    SceneObject* _owner;
    mutable Vec3 _position{};
    mutable Quat _rotation{};
    mutable Vec3 _lossyScale = Vec3::One();
};

}  // namespace engine
