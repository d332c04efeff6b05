#pragma once
// A scene object: a name, a tag, a layer, an active flag, a transform, a place in the hierarchy,
// and components in attachment order.
//
//   Name / Tag / Layer                       identity used by look-ups and triggers
//   ActiveSelf / ActiveInHierarchy / SetActive   own flag, and the flag through every ancestor
//   GetTransform / Parent / Children / SetParent  hierarchy
//   AddComponent<T>                          attach (creation runs at once when the object is active)
//   GetComponent<T> / GetComponents<T>       on this object: first, or all, of class T or derived
//   GetComponentInChildren<T> / GetComponentsInChildren<T>   this object first, then descendants
//                                            depth-first; inactive objects only on request

#include <memory>
#include <string>
#include <vector>

#include "engine/core/ListView.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace engine {

class Component;
class Scene;

class SceneObject : public Object {
public:
    SceneObject(Scene& scene, std::string name);
    ~SceneObject() override;

    // Identity
    [[nodiscard]] const std::string& Name() const noexcept { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    [[nodiscard]] const std::string& Tag() const noexcept { return _tag; }
    void SetTag(std::string tag);
    [[nodiscard]] bool CompareTag(std::string_view tag) const noexcept { return _tag == tag; }
    [[nodiscard]] int Layer() const noexcept { return _layer; }
    void SetLayer(int layer) noexcept { _layer = layer; }
    [[nodiscard]] Scene& GetScene() const noexcept { return *_scene; }
    [[nodiscard]] Ref<SceneObject> Self() { return RefTo(this); }

    // Active flag
    [[nodiscard]] bool ActiveSelf() const noexcept { return _activeSelf; }
    [[nodiscard]] bool ActiveInHierarchy() const noexcept { return _activeInHierarchy; }
    void SetActive(bool active);

    // Hierarchy
    [[nodiscard]] Transform& GetTransform() noexcept { return _transform; }
    [[nodiscard]] const Transform& GetTransform() const noexcept { return _transform; }
    [[nodiscard]] SceneObject* Parent() const noexcept { return _parent; }
    [[nodiscard]] ListView<SceneObject> Children() const noexcept { return ListView<SceneObject>(_children); }
    // Moves the object under `parent` (nullptr: to the scene's roots), keeping its world placement
    // when `keepWorld` is true. Refuses to make an object its own ancestor.
    void SetParent(SceneObject* parent, bool keepWorld = true);
    [[nodiscard]] bool IsDescendantOf(const SceneObject& ancestor) const noexcept;

    // Components
    template <class T, class... Args>
    Ref<T> AddComponent(Args&&... args) {
        auto c = T::template Make<T>(std::forward<Args>(args)...);
        Attach(c);
        return Ref<T>(c);
    }
    void Attach(const std::shared_ptr<Component>& component);
    [[nodiscard]] ListView<Component> Components() const noexcept { return ListView<Component>(_components); }

    template <class T>
    [[nodiscard]] Ref<T> GetComponent() const {
        // The cast on the plain pointer first: no reference count moves for the components passed over.
        for (const auto& c : _components)
            if (T* t = dynamic_cast<T*>(c.get())) return Ref<T>(std::shared_ptr<T>(c, t));
        return {};
    }
    template <class T>
    [[nodiscard]] std::vector<Ref<T>> GetComponents() const {
        std::vector<Ref<T>> out;
        for (const auto& c : _components)
            if (T* t = dynamic_cast<T*>(c.get())) out.emplace_back(std::shared_ptr<T>(c, t));
        return out;
    }
    template <class T>
    [[nodiscard]] Ref<T> GetComponentInChildren(bool includeInactive = false) const {
        Ref<T> found;
        Visit(includeInactive, [&](const SceneObject& o) {
            found = o.GetComponent<T>();
            return !found;
        });
        return found;
    }
    template <class T>
    [[nodiscard]] std::vector<Ref<T>> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<Ref<T>> out;
        Visit(includeInactive, [&](const SceneObject& o) {
            for (auto& r : o.GetComponents<T>()) out.push_back(r);
            return true;
        });
        return out;
    }

    // Calls fn(object) for this object and its descendants depth-first, in hierarchy order, while
    // fn returns true. Inactive objects (and what lies below them) are skipped unless included.
    template <class Fn>
    bool Visit(bool includeInactive, Fn&& fn) const {
        if (!includeInactive && !_activeInHierarchy) return true;
        if (!fn(*this)) return false;
        for (const auto& child : _children)
            if (!child->Visit(includeInactive, fn)) return false;
        return true;
    }

private:
    friend class Scene;
    // Sets the parent and tells the transform; the caller keeps the children lists.
    void LinkParent(SceneObject* parent) noexcept {
        _parent = parent;
        _transform.SetParent(parent ? &parent->_transform : nullptr);
    }
    void RefreshActive(bool parentActive);
    void NotifyActivation();
    void NotifyDeactivation();

    Transform _transform;  // first: the most read part of an object
    // What the frame's passes read of every object next (its layer, whether it is active, its
    // parent), in the cache lines the transform begins; the name and the tag after them.
    int _layer = 0;
    bool _activeSelf = true;
    bool _activeInHierarchy = true;
    bool _destroyRequested = false;
    SceneObject* _parent = nullptr;
    Scene* _scene;
    std::vector<std::shared_ptr<Component>> _components;
    std::vector<std::shared_ptr<SceneObject>> _children;
    std::string _name;
    std::string _tag = "Untagged";
};

}  // namespace engine
