#include "engine/core/Transform.h"

#include "engine/core/SceneObject.h"

namespace engine {

Vec3 Transform::Position() const {
    if (!_parent) return _localPosition;
    if (_stale & kPosition) {
        if (_parent->_parent) (void)_parent->Position();  // keeps the parent's no staler than this one
        _position = _parent->TransformPoint(_localPosition);
        Kept(kPosition);
    }
    return _position;
}

Quat Transform::Rotation() const {
    if (!_parent) return _localRotation;
    if (_stale & kRotation) {
        _rotation = _parent->Rotation() * _localRotation;
        Kept(kRotation);
    }
    return _rotation;
}

Vec3 Transform::LossyScale() const {
    if (!_parent) return _localScale;
    if (_stale & kScale) {
        _lossyScale = Scale(_parent->LossyScale(), _localScale);
        Kept(kScale);
    }
    return _lossyScale;
}

void Transform::SetPosition(Vec3 world) {
    _localPosition = _parent ? _parent->InverseTransformPoint(world) : world;
    Changed(kPosition, kPosition);
}

void Transform::SetRotation(Quat world) { SetLocalRotation(_parent ? (_parent->Rotation().Inverse() * world).Normalized() : world); }

void Transform::LookAt(Vec3 worldPoint, Vec3 up) { LookAlong(worldPoint - Position(), up); }

void Transform::LookAlong(Vec3 direction, Vec3 up) {
    if (direction.Normalized() == Vec3::Zero()) return;
    SetRotation(Quat::LookRotation(direction, up));
}

Vec3 Transform::TransformPoint(Vec3 local) const {
    const Vec3 inParent = _localPosition + _localRotation * Scale(_localScale, local);
    return _parent ? _parent->TransformPoint(inParent) : inParent;
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    const Vec3 inParent = _parent ? _parent->InverseTransformPoint(world) : world;
    const Vec3 rotated = _localRotation.Inverse() * (inParent - _localPosition);
    auto div = [](float v, float s) { return s == 0.0f ? 0.0f : v / s; };
    return {div(rotated.x, _localScale.x), div(rotated.y, _localScale.y), div(rotated.z, _localScale.z)};
}

void Transform::Kept(std::uint8_t value) const noexcept {
    _stale &= static_cast<std::uint8_t>(~value);
    _parent->_childrenStale &= static_cast<std::uint8_t>(~value);
}

void Transform::MarkChildren(std::uint8_t stale) noexcept {
    for (SceneObject* child : _owner->Children()) {
        Transform& t = child->GetTransform();
        if ((t._stale & stale) == stale) continue;  // and so is everything below it
        t._stale |= stale;
        if (t._childCount != 0 && (t._childrenStale & stale) != stale) t.MarkChildren(stale);
    }
    _childrenStale |= stale;
}

void Transform::SetParent(Transform* parent) noexcept {
    if (_parent) --_parent->_childCount;
    _parent = parent;
    if (_parent) ++_parent->_childCount;
    _stale = kAll;
    if (_childCount != 0) MarkChildren(kAll);
}

}  // namespace engine
