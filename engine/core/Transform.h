#pragma once
// Position, rotation and scale of a scene object, local to its parent and in the world.
// The hierarchy itself (parent, children) belongs to the scene object; a transform reads it.

#include "engine/core/Math.h"

namespace engine {

class SceneObject;

class Transform {
public:
    explicit Transform(SceneObject& owner) : _owner(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    [[nodiscard]] SceneObject& Owner() const noexcept { return *_owner; }
    [[nodiscard]] Transform* Parent() const noexcept;

    // Local to the parent (the world for a root object)
    [[nodiscard]] Vec3 LocalPosition() const noexcept { return _localPosition; }
    [[nodiscard]] Quat LocalRotation() const noexcept { return _localRotation; }
    [[nodiscard]] Vec3 LocalScale() const noexcept { return _localScale; }
    void SetLocalPosition(Vec3 p) noexcept { _localPosition = p; }
    void SetLocalRotation(Quat q) noexcept { _localRotation = q; }
    void SetLocalScale(Vec3 s) noexcept { _localScale = s; }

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
    SceneObject* _owner;
    Vec3 _localPosition{};
    Quat _localRotation{};
    Vec3 _localScale = Vec3::One();
};

}  // namespace engine
