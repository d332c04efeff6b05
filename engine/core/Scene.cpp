#include "engine/core/Scene.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Prefetch.h"
#include "engine/core/SceneMemory.h"

namespace engine {

Scene::Scene(std::string name, int buildIndex) : _name(std::move(name)), _buildIndex(buildIndex) {}

Scene::~Scene() {
    if (!_tornDown) Teardown();
    EndServices();  // services a late step made after the teardown
}

void Scene::EndServices() noexcept {
    // Last made, first destroyed: a service may lean on one made before it. One at a time, so that a
    // service's destructor still finds those that remain.
    while (!_services.empty()) {
        auto last = std::move(_services.back().service);
        _services.pop_back();
        last.reset();
    }
}

SceneObject& Scene::CreateObject(std::string name, SceneObject* parent) {
    auto obj = std::allocate_shared<SceneObject>(SceneAllocator<SceneObject>{}, *this, std::move(name));
    if (parent) {
        obj->LinkParent(parent);
        parent->_children.push_back(obj);
        obj->_activeInHierarchy = parent->_activeInHierarchy;
    } else {
        _roots.push_back(obj);
    }
    return *obj;
}

std::vector<SceneObject*> Scene::AllObjects() const {
    std::vector<SceneObject*> out;
    for (const auto& root : _roots)
        root->Visit(true, [&](const SceneObject& o) {
            out.push_back(const_cast<SceneObject*>(&o));
            return true;
        });
    return out;
}

const std::vector<Scene::IndexEntry>& Scene::IndexFor(const char* tag, void* (*cast)(Component*)) const {
    auto it = std::find_if(_index.begin(), _index.end(), [tag](const ClassIndex& i) { return i.tag == tag; });
    if (it == _index.end()) it = _index.insert(_index.end(), ClassIndex{tag, cast, {}, true});
    ClassIndex& index = *it;
    if (index.stale) {
        index.entries.clear();
        for (const auto& root : _roots)
            root->Visit(true, [&](const SceneObject& o) {
                for (const auto& c : o._components)
                    if (void* p = cast(c.get())) index.entries.push_back({c.get(), p});
                return true;
            });
        index.stale = false;
    }
    return index.entries;
}

bool Scene::Reached(const SceneObject& object) noexcept {
    for (const SceneObject* o = &object; o; o = o->_parent)
        if (!o->_activeInHierarchy) return false;
    return true;
}

// Where in its class's list a new component belongs takes a walk to find; the next look-up of
// that class makes the walk once for every component attached since.
void Scene::IndexAttached(Component& component) noexcept {
    for (ClassIndex& index : _index)
        if (!index.stale && index.cast(&component)) index.stale = true;
}

void Scene::IndexRemoved(Component& component) noexcept {
    for (ClassIndex& index : _index)
        if (!index.stale && index.cast(&component))
            std::erase_if(index.entries, [&](const IndexEntry& e) { return e.component == &component; });
}

void Scene::IndexMovedAll() noexcept {
    for (ClassIndex& index : _index) index.stale = true;
}

void Scene::OnAttached(Component& component) {
    _components.push_back(std::static_pointer_cast<Component>(component.shared_from_this()));
    IndexAttached(component);
    component._order = ++_attached;
    if ((component._steps & StepsAll) != 0 && component.IsScripted()) _waitingFirstFrame.push_back(&component);
    if (Building()) return;
    SceneObject& owner = component.Owner();
    if (!owner.ActiveInHierarchy()) return;  // creation waits for the first activation
    component._created = true;
    CallStep(component, &Component::OnCreation, "OnCreation");
    if (component._enabled && owner.ActiveInHierarchy() && !component._activeNotified) {
        component._activeNotified = true;
        CallStep(component, &Component::OnActivation, "OnActivation");
    }
}

void Scene::AdoptChildren(const std::vector<std::pair<SceneObject*, SceneObject*>>& childAndParent) {
    if (!_building) throw std::logic_error("AdoptChildren is for scenes being built; use SetParent");
    for (auto [child, parent] : childAndParent) {
        if (child->_parent) continue;
        child->LinkParent(parent);
        parent->_children.push_back(std::static_pointer_cast<SceneObject>(child->shared_from_this()));
    }
    std::erase_if(_roots, [](const std::shared_ptr<SceneObject>& o) { return o->_parent != nullptr; });
    NoteLayoutChange();
    IndexMovedAll();
}

void Scene::OnReparented(SceneObject& object, SceneObject*) {
    IndexMovedAll();
    object.RefreshActive(object.Parent() ? object.Parent()->ActiveInHierarchy() : true);
}

void Scene::ReleaseLifecycle(SceneObject& copiedRoot) {
    if (_hold > 0) --_hold;
    if (Building()) return;
    copiedRoot.RefreshActive(copiedRoot.Parent() ? copiedRoot.Parent()->ActiveInHierarchy() : true);
    std::vector<SceneObject*> active;
    copiedRoot.Visit(false, [&](const SceneObject& o) {
        active.push_back(const_cast<SceneObject*>(&o));
        return true;
    });
    for (SceneObject* o : active)
        if (o->ActiveInHierarchy()) o->NotifyActivation();
}

void Scene::Start() {
    if (!_building) return;
    // Flags first, quietly, so that every creation step already sees the final hierarchy.
    for (const auto& root : _roots) root->RefreshActive(true);
    _building = false;
    for (SceneObject* o : AllObjects())
        if (o->ActiveInHierarchy()) o->NotifyActivation();
}

// Most often the newest: at the end.
void Scene::InsertInOrder(std::vector<Component*>& list, Component& component) {
    auto at = list.end();
    while (at != list.begin() && (*(at - 1))->_order > component._order) --at;
    list.insert(at, &component);
}

void Scene::RunFirstFrameSteps() {
    // Components added by a first-frame step join this pass (the size is read anew); those that
    // start leave the waiting list once the pass is over.
    bool started = false;
    for (std::size_t i = 0; i < _waitingFirstFrame.size(); ++i) {
        Component* const c = _waitingFirstFrame[i];
        if (!c->_created || c->_destroyRequested || !c->IsActiveAndEnabled()) continue;
        c->_started = true;
        started = true;
        if (c->_steps & StepFrame) InsertInOrder(_frameSteps, *c);
        if (c->_steps & StepLateFrame) InsertInOrder(_lateFrameSteps, *c);
        if (c->_steps & StepFirstFrame) CallStep(*c, &Component::OnFirstFrame, "OnFirstFrame");
    }
    if (started) std::erase_if(_waitingFirstFrame, [](const Component* c) { return c->_started; });
}

namespace {
// A step list's components (and the objects they ask whether they are active) lie all over the
// heap: a few turns ahead the component is asked for, half as far ahead its object.
constexpr std::size_t kAhead = 8;

void PrefetchStep(const std::vector<Component*>& list, std::size_t i) noexcept {
    if (i + kAhead < list.size()) PrefetchLines(list[i + kAhead], 5);
    if (i + kAhead / 2 < list.size()) {
        const Component* soon = list[i + kAhead / 2];
        PrefetchLines(&soon->Owner(), 3);
        soon->PrefetchStepData();
    }
}
}  // namespace

void Scene::RunFrameSteps() {
    const std::size_t count = _frameSteps.size();
    for (std::size_t i = 0; i < count; ++i) {
        PrefetchStep(_frameSteps, i);
        Component* c = _frameSteps[i];
        if (c->IsActiveAndEnabled()) CallStep(*c, &Component::OnFrame, "OnFrame");
    }
}

void Scene::RunLateFrameSteps() {
    const std::size_t count = _lateFrameSteps.size();
    for (std::size_t i = 0; i < count; ++i) {
        PrefetchStep(_lateFrameSteps, i);
        Component* c = _lateFrameSteps[i];
        if (c->IsActiveAndEnabled()) CallStep(*c, &Component::OnLateFrame, "OnLateFrame");
    }
}

void Scene::Destroy(SceneObject& object) {
    if (object._destroyRequested) return;
    object._destroyRequested = true;
    _pendingDestroy.push_back(Ref<Object>(object.shared_from_this()));
}

void Scene::Destroy(Component& component) {
    if (component._destroyRequested) return;
    component._destroyRequested = true;
    _pendingDestroy.push_back(Ref<Object>(component.shared_from_this()));
}

void Scene::FlushDestroyed() {
    while (!_pendingDestroy.empty()) {
        auto pending = std::move(_pendingDestroy);
        _pendingDestroy.clear();
        for (auto& ref : pending) {
            auto target = ref.Lock();
            if (!target) continue;
            if (auto* o = dynamic_cast<SceneObject*>(target.get()))
                DestroyNow(*o);
            else if (auto* c = dynamic_cast<Component*>(target.get()))
                DestroyNow(*c);
        }
    }
}

void Scene::DestroyNow(Component& component) {
    auto keep = std::static_pointer_cast<Component>(component.shared_from_this());
    _routines.StopAllOf(component);
    if (component._activeNotified) {
        component._activeNotified = false;
        CallStep(component, &Component::OnDeactivation, "OnDeactivation");
    }
    if (component._created) CallStep(component, &Component::OnDestruction, "OnDestruction");
    _routines.StopAllOf(component);  // routines its own last steps started must not outlive it
    SceneObject& owner = component.Owner();
    IndexRemoved(component);
    std::erase(owner._components, keep);
    std::erase(_components, keep);
    std::erase(_waitingFirstFrame, &component);
    std::erase(_frameSteps, &component);
    std::erase(_lateFrameSteps, &component);
}

void Scene::DestroyNow(SceneObject& object) {
    auto keep = std::static_pointer_cast<SceneObject>(object.shared_from_this());
    // Children first-to-last, each subtree before its parent's own components are released.
    const auto children = object._children;
    for (const auto& child : children) DestroyNow(*child);
    const auto components = object._components;
    for (const auto& c : components) DestroyNow(*c);
    auto& list = object._parent ? object._parent->_children : _roots;
    std::erase(list, keep);
    object.LinkParent(nullptr);
}

void Scene::NotifyApplicationQuit() {
    const auto components = _components;
    for (const auto& c : components)
        if (c->_created) CallStep(*c, &Component::OnApplicationQuit, "OnApplicationQuit");
}

void Scene::Teardown() {
    if (_tornDown) return;
    _tornDown = true;
    _routines.StopAll();
    const auto components = _components;
    for (const auto& c : components) {
        if (c->_activeNotified) {
            c->_activeNotified = false;
            CallStep(*c, &Component::OnDeactivation, "OnDeactivation");
        }
    }
    for (const auto& c : components)
        if (c->_created) CallStep(*c, &Component::OnDestruction, "OnDestruction");
    _routines.StopAll();  // routines a destruction step may have started
    _pendingDestroy.clear();
    _waitingFirstFrame.clear();
    _frameSteps.clear();
    _lateFrameSteps.clear();
    _components.clear();
    _index.clear();
    // Children are released with their parents.
    auto roots = std::move(_roots);
    _roots.clear();
    roots.clear();
    // After every object's destruction steps, so that those could still reach their module's state.
    EndServices();
}

}  // namespace engine
