#include "engine/core/Transform.h"

#include "engine/core/SceneObject.h"

namespace engine {

Transform* Transform::Parent() const noexcept {
    SceneObject* p = _owner->Parent();
    return p ? &p->GetTransform() : nullptr;
}

Vec3 Transform::Position() const {
    const Transform* p = Parent();
    return p ? p->TransformPoint(_localPosition) : _localPosition;
}

Quat Transform::Rotation() const {
    const Transform* p = Parent();
    return p ? p->Rotation() * _localRotation : _localRotation;
}

Vec3 Transform::LossyScale() const {
    const Transform* p = Parent();
    return p ? Scale(p->LossyScale(), _localScale) : _localScale;
}

void Transform::SetPosition(Vec3 world) {
    const Transform* p = Parent();
    _localPosition = p ? p->InverseTransformPoint(world) : world;
}

void Transform::SetRotation(Quat world) {
    const Transform* p = Parent();
    _localRotation = p ? (p->Rotation().Inverse() * world).Normalized() : world;
}

void Transform::LookAt(Vec3 worldPoint, Vec3 up) { LookAlong(worldPoint - Position(), up); }

void Transform::LookAlong(Vec3 direction, Vec3 up) {
    if (direction.Normalized() == Vec3::Zero()) return;
    SetRotation(Quat::LookRotation(direction, up));
}

Vec3 Transform::TransformPoint(Vec3 local) const {
    const Vec3 inParent = _localPosition + _localRotation * Scale(_localScale, local);
    const Transform* p = Parent();
    return p ? p->TransformPoint(inParent) : inParent;
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    const Transform* p = Parent();
    const Vec3 inParent = p ? p->InverseTransformPoint(world) : world;
    const Vec3 rotated = _localRotation.Inverse() * (inParent - _localPosition);
    auto div = [](float v, float s) { return s == 0.0f ? 0.0f : v / s; };
    return {div(rotated.x, _localScale.x), div(rotated.y, _localScale.y), div(rotated.z, _localScale.z)};
}

}  // namespace engine
