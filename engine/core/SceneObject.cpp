/*
 * Keeps an object's place in the hierarchy and its active state, and turns changes of either into
 * component steps. SetActive, and SetParent by way of the scene's OnReparented, end in
 * RefreshActive, which walks down the subtree and notifies each object whose flag changed. The
 * component flags for creation and activation are shared with Scene, so whichever side delivers a
 * step first, the other does not repeat it. Steps may change the hierarchy, so the walks run over
 * copied lists and check again.
 */
#include "engine/core/SceneObject.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Component.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneInternals.h"

namespace engine {

SceneObject::SceneObject(Scene& scene, std::string name) : _transform(*this), _scene(&scene), _name(std::move(name)) {}

SceneObject::~SceneObject() = default;

// The walk starts at the parent, so an object is not its own descendant; SetParent tests that case
// separately.
bool SceneObject::IsDescendantOf(const SceneObject& ancestor) const noexcept {
    for (const SceneObject* p = _parent; p; p = p->_parent)
        if (p == &ancestor) return true;
    return false;
}

void SceneObject::SetTag(std::string tag) {
    if (tag == _tag) return;
    _tag = std::move(tag);
    _scene->NoteLayoutChange();
}

void SceneObject::SetParent(SceneObject* parent, bool keepWorld) {
    if (parent == _parent) return;
    if (parent == this || (parent && parent->IsDescendantOf(*this)))
        throw std::invalid_argument("SetParent: \"" + _name + "\" cannot be placed under itself or its own descendant");
    if (parent && &parent->GetScene() != _scene)
        throw std::invalid_argument("SetParent: \"" + _name + "\" and its new parent belong to different scenes");
    // World placement has to be read while the old parent is still linked.
    const Vec3 worldPos = _transform.Position();
    const Quat worldRot = _transform.Rotation();
    const Vec3 worldScale = _transform.LossyScale();
    // Holds a reference while the object is in neither list; the erase below could otherwise
    // release it.
    auto self = std::static_pointer_cast<SceneObject>(shared_from_this());
    auto& oldList = _parent ? _parent->_children : SceneInternals::Roots(*_scene);
    std::erase(oldList, self);
    SceneObject* old = _parent;
    LinkParent(parent);
    (parent ? parent->_children : SceneInternals::Roots(*_scene)).push_back(self);
    if (keepWorld) {
        _transform.SetPosition(worldPos);
        _transform.SetRotation(worldRot);
        // The size is part of the placement too: without this the object (and everything below it)
        // would grow or shrink by the new parent's scale.
        const Vec3 parentScale = parent ? parent->GetTransform().LossyScale() : Vec3::One();
        // A world scale of 2 under a parent scale of 4 gives a local 0.5; a zero parent scale
        // keeps the world value instead of dividing by zero.
        auto div = [](float v, float by) { return by == 0.0f ? v : v / by; };
        _transform.SetLocalScale(
            {div(worldScale.x, parentScale.x), div(worldScale.y, parentScale.y), div(worldScale.z, parentScale.z)});
    }
    _scene->NoteLayoutChange();
    // Comes last because it may run component steps, which should find the move complete.
    SceneInternals::OnReparented(*_scene, *this, old);
}

void SceneObject::Attach(const std::shared_ptr<Component>& component) {
    if (component->_owner) throw std::logic_error("Attach: the component already belongs to an object");
    // Set before the scene is told, since OnAttached asks the component for its owner.
    component->_owner = this;
    _components.push_back(component);
    SceneInternals::OnAttached(*_scene, *component);
}

void SceneObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    _activeSelf = active;
    RefreshActive(_parent ? _parent->_activeInHierarchy : true);
}

// Recomputes the hierarchy flag below this object and delivers activation or deactivation steps to
// the objects whose flag changed, parents before children.
void SceneObject::RefreshActive(bool parentActive) {
    const bool now = parentActive && _activeSelf;
    const bool changed = now != _activeInHierarchy;
    _activeInHierarchy = now;
    // During building only the flags change; Scene::Start delivers the steps later.
    if (changed && !_scene->Building()) {
        if (now)
            NotifyActivation();
        else
            NotifyDeactivation();
    }
    // Children see the flag as it is after this object's own steps ran.
    const auto children = _children;
    // A step may have moved a child elsewhere; its new parent then decides its flag.
    for (const auto& child : children)
        if (child->_parent == this) child->RefreshActive(_activeInHierarchy);
}

void SceneObject::NotifyActivation() {
    const auto components = _components;
    for (const auto& c : components) {
        if (!_activeInHierarchy) return;  // a step deactivated the object again
        if (c->_owner != this || c->_destroyRequested) continue;
        if (!c->_created) {
            c->_created = true;
            CallStep(*c, &Component::OnCreation, "OnCreation");
        }
        // Tested after creation, which may have disabled the component or deactivated the object.
        // The flag is set before the call so a nested notification cannot activate twice.
        if (c->_enabled && !c->_activeNotified && _activeInHierarchy) {
            c->_activeNotified = true;
            CallStep(*c, &Component::OnActivation, "OnActivation");
        }
    }
}

void SceneObject::NotifyDeactivation() {
    const auto components = _components;
    for (const auto& c : components) {
        if (c->_owner != this) continue;
        // Routines stop even for components that never received an activation.
        _scene->Routines().StopAllOf(*c);
        if (c->_activeNotified) {
            c->_activeNotified = false;
            CallStep(*c, &Component::OnDeactivation, "OnDeactivation");
        }
    }
}

}  // namespace engine
