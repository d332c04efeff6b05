#pragma once
// The base class of everything attached to a scene object.
//
// Moments of a component's life, each a virtual member with an empty default, in the order the
// engine calls them:
//   OnCreation        once: when its object exists and is active, or when it is first activated
//   OnActivation      each time it becomes active and enabled (right after OnCreation the first time)
//   OnFirstFrame      once, in the first frame step after creation, before its first OnFrame
//   OnFrame           each frame
//   OnLateFrame       each frame, after every component's OnFrame and the timed routines
//   OnTriggerEntry    another object's collider entered this object's trigger volume
//   OnTriggerExit     ... left it
//   OnDeactivation    each time it stops being active and enabled
//   OnDestruction     once, when it is destroyed (only if OnCreation ran)
//   OnApplicationQuit once, when the application quits, before the scene is torn down
//
// Every component class has one static description (ClassDesc): its name, authored fields and
// dependency slots. A class that adds any overrides Desc()/GetDesc() (see ClassDesc.h).

#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {

class ClassDesc;
class SceneObject;
class Scene;
class Transform;

class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    // Description of the component's class: the base description here.
    [[nodiscard]] static const ClassDesc& Desc();
    [[nodiscard]] virtual const ClassDesc& GetDesc() const { return Desc(); }
    [[nodiscard]] std::string_view ClassName() const;
    // Built-in components (transforms, cameras, colliders, renderers) answer false; the composition
    // root offers only scripted ones.
    [[nodiscard]] virtual bool IsScripted() const { return true; }

    // Place
    [[nodiscard]] SceneObject& Owner() const noexcept { return *_owner; }
    [[nodiscard]] Transform& GetTransform() const noexcept;
    [[nodiscard]] Scene& GetScene() const noexcept;

    // Enabled flag of the component itself; it acts only while enabled and its object is active.
    [[nodiscard]] bool Enabled() const noexcept { return _enabled; }
    void SetEnabled(bool enabled);
    [[nodiscard]] bool IsActiveAndEnabled() const noexcept;

    // Look-ups forwarded to the owner
    template <class T>
    [[nodiscard]] Ref<T> GetComponent() const;

    // A Ref to this component as its own class
    template <class T>
    [[nodiscard]] Ref<T> Self() {
        return RefTo(static_cast<T*>(this));
    }

    // Timed routines (see Routine.h)
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    // Lifecycle
    virtual void OnCreation() {}
    virtual void OnActivation() {}
    virtual void OnDeactivation() {}
    virtual void OnFirstFrame() {}
    virtual void OnFrame() {}
    virtual void OnLateFrame() {}
    virtual void OnTriggerEntry(SceneObject& /*other*/) {}
    virtual void OnTriggerExit(SceneObject& /*other*/) {}
    virtual void OnDestruction() {}
    virtual void OnApplicationQuit() {}

    // Lifecycle state, for the engine and for tests
    [[nodiscard]] bool WasCreated() const noexcept { return _created; }
    [[nodiscard]] bool HadFirstFrame() const noexcept { return _started; }

private:
    friend class SceneObject;
    friend class Scene;

    SceneObject* _owner = nullptr;
    bool _enabled = true;
    bool _created = false;
    bool _started = false;
    bool _activeNotified = false;  // OnActivation delivered and not yet matched by OnDeactivation
    bool _destroyRequested = false;
};

// Runs one lifecycle step of a component. A failure inside it is logged at error level with the
// component's class and the step's name, and the frame goes on, as for any other component.
void CallStep(Component& component, void (Component::*step)(), const char* stepName);
void CallStep(Component& component, void (Component::*step)(SceneObject&), SceneObject& other, const char* stepName);

}  // namespace engine

#include "engine/core/SceneObject.h"

template <class T>
engine::Ref<T> engine::Component::GetComponent() const {
    return _owner->GetComponent<T>();
}
