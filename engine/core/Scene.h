#pragma once
// A scene: the objects of one level or screen, their components, and their timed routines.
//
//   CreateObject                  a new active object at the root or under a parent
//   Roots                         root objects in scene order
//   Destroy(object / component)   requested now, carried out at the end of the frame
//   FindAll<T> / Find<T>          scene-wide look-up over active objects (all on request), in scene order
//   Routines                      the scene's timed routines
//   Service<T> / FindService<T>   a module's per-scene state (see SceneService.h): made on first use
//
// While a scene is being built (Building() is true) no lifecycle step runs; its start then gives
// every active object's components their creation and activation steps, in hierarchy order, after
// every object exists. The runtime drives the start, the frame steps and the teardown (through
// engine/core/SceneInternals.h, the engine's own header).

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ListView.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/SceneService.h"

namespace engine {

class Scene {
public:
    Scene(std::string name, int buildIndex);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    [[nodiscard]] const std::string& Name() const noexcept { return _name; }
    [[nodiscard]] int BuildIndex() const noexcept { return _buildIndex; }

    // Objects
    SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
    [[nodiscard]] ListView<SceneObject> Roots() const noexcept { return ListView<SceneObject>(_roots); }
    void Destroy(SceneObject& object);
    void Destroy(Component& component);

    // What a depth-first walk from every root would find (each object's components in attachment
    // order, inactive objects and what lies below them skipped unless included), read from a
    // per-class index: a look-up costs the components of that class, not the whole scene.
    template <class T>
    [[nodiscard]] std::vector<Ref<T>> FindAll(bool includeInactive = false) const {
        std::vector<Ref<T>> out;
        for (const IndexEntry& e : IndexOf<T>())
            if (includeInactive || Reached(e.component->Owner())) out.push_back(RefOf<T>(e));
        return out;
    }
    template <class T>
    [[nodiscard]] Ref<T> Find(bool includeInactive = false) const {
        for (const IndexEntry& e : IndexOf<T>())
            if (includeInactive || Reached(e.component->Owner())) return RefOf<T>(e);
        return {};
    }
    // Every object, active or not, depth-first in scene order.
    [[nodiscard]] std::vector<SceneObject*> AllObjects() const;

    [[nodiscard]] RoutineScheduler& Routines() noexcept { return _routines; }
    // Moves each time an object's tag or place in the hierarchy changes: what a cache of a
    // look-up by tag in scene order (the main camera) compares against.
    [[nodiscard]] std::uint64_t LayoutVersion() const noexcept { return _layoutVersion; }
    void NoteLayoutChange() noexcept { ++_layoutVersion; }

    // Per-scene services of the modules, one of each class, destroyed when the scene ends
    template <class T>
    [[nodiscard]] T& Service() {
        static_assert(std::is_base_of_v<SceneService, T>, "Service<T>: T must derive from engine::SceneService");
        if (T* found = FindService<T>()) return *found;
        auto made = std::make_unique<T>(*this);
        T& service = *made;
        _services.push_back({&ServiceTag<T>::id, std::move(made)});
        return service;
    }
    template <class T>
    [[nodiscard]] T* FindService() const noexcept {
        for (const auto& s : _services)
            if (s.tag == &ServiceTag<T>::id) return static_cast<T*>(s.service.get());
        return nullptr;
    }

    // While a scene is being built (or a copy into it is), no lifecycle step runs.
    [[nodiscard]] bool Building() const noexcept { return _building || _hold > 0; }
    // Components the frame steps reach: waiting for their first frame, then each step's own list
    // (built-ins and steps a class does not override are in none of them)
    struct StepCounts {
        std::size_t waiting = 0, frame = 0, lateFrame = 0;
    };
    [[nodiscard]] StepCounts FrameStepCounts() const noexcept {
        return {_waitingFirstFrame.size(), _frameSteps.size(), _lateFrameSteps.size()};
    }

private:
    // The building, the frame steps and the teardown are the engine's own: SceneInternals
    // (engine/core/SceneInternals.h) is how the runtime, the scene loader, the copier and scene
    // objects reach them.
    friend struct SceneInternals;
    void HoldLifecycle() noexcept { ++_hold; }
    void ReleaseLifecycle(SceneObject& copiedRoot);
    void DropHold() noexcept {
        if (_hold > 0) --_hold;
    }
    void Start();
    void RunFirstFrameSteps();
    void RunFrameSteps();
    void RunLateFrameSteps();
    void FlushDestroyed();
    void NotifyApplicationQuit();
    void Teardown();
    void AdoptChildren(const std::vector<std::pair<SceneObject*, SceneObject*>>& childAndParent);
    void OnAttached(Component& component);
    void OnReparented(SceneObject& object, SceneObject* oldParent);

    // One address per service class, without run-time type information.
    template <class T>
    struct ServiceTag {
        static constexpr char id = 0;
    };
    struct ServiceEntry {
        const char* tag;
        std::unique_ptr<SceneService> service;
    };
    void EndServices() noexcept;

    // The look-up index: per class asked for, its components (active or not) in scene order. A
    // class's list is rebuilt at its next look-up after a component of that class was attached,
    // or after any object moved in the hierarchy; a destroyed component leaves the lists at once.
    struct IndexEntry {
        Component* component;
        void* cast;  // the component as the class's pointer
    };
    struct ClassIndex {
        const char* tag;
        void* (*cast)(Component*);  // nullptr when the component is not of the class
        std::vector<IndexEntry> entries;
        bool stale = true;
    };
    template <class T>
    struct ClassTag {
        static constexpr char id = 0;
    };
    template <class T>
    static void* CastTo(Component* c) {
        return dynamic_cast<T*>(c);
    }
    template <class T>
    [[nodiscard]] const std::vector<IndexEntry>& IndexOf() const {
        return IndexFor(&ClassTag<T>::id, &CastTo<T>);
    }
    template <class T>
    [[nodiscard]] static Ref<T> RefOf(const IndexEntry& e) {
        return Ref<T>(std::shared_ptr<T>(e.component->shared_from_this(), static_cast<T*>(e.cast)));
    }
    [[nodiscard]] const std::vector<IndexEntry>& IndexFor(const char* tag, void* (*cast)(Component*)) const;
    // The object and every ancestor active: what a walk over active objects reaches.
    [[nodiscard]] static bool Reached(const SceneObject& object) noexcept;
    void IndexAttached(Component& component) noexcept;
    void IndexRemoved(Component& component) noexcept;
    void IndexMovedAll() noexcept;
    static void InsertInOrder(std::vector<Component*>& list, Component& component);

    void DestroyNow(SceneObject& object);
    void DestroyNow(Component& component);

    std::string _name;
    int _buildIndex;
    bool _building = true;
    int _hold = 0;
    bool _tornDown = false;
    std::vector<std::shared_ptr<SceneObject>> _roots;
    std::vector<std::shared_ptr<Component>> _components;  // attachment order
    // The frame steps' lists, each in attachment order; plain pointers, since a component leaves
    // them in its destruction, which waits for the end of the frame.
    std::vector<Component*> _waitingFirstFrame, _frameSteps, _lateFrameSteps;
    std::uint64_t _attached = 0;
    std::uint64_t _layoutVersion = 0;
    std::vector<Ref<Object>> _pendingDestroy;
    RoutineScheduler _routines;
    std::vector<ServiceEntry> _services;  // in the order they were made
    mutable std::vector<ClassIndex> _index;  // in the order the classes were first asked for
};

}  // namespace engine
