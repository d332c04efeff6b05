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
// The frame loop calls a component only for the per-frame steps (OnFirstFrame, OnFrame, OnLateFrame)
// its class overrides, and never a built-in one's: built-in components (cameras, colliders,
// renderers) take part in the frame through the phases their module joins (FramePhases.h). A
// component made with Component::Make (AddComponent, the scene loader) knows its class's steps; one
// made otherwise is called for all three.
//
// Every component class has one static description (ClassDesc): its name, authored fields and
// dependency slots, and whether the class is built in. A class that adds any overrides
// Desc()/GetDesc() (see ClassDesc.h).

#include <cstdint>
#include <memory>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneMemory.h"

namespace engine {

class ClassDesc;
class SceneObject;
class Scene;
class Transform;

// The per-frame steps a class overrides.
enum FrameStepMask : std::uint8_t { StepFirstFrame = 1u, StepFrame = 2u, StepLateFrame = 4u, StepsAll = 7u };

class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    // A new component of class C, which knows the per-frame steps C overrides.
    template <class C, class... Args>
    [[nodiscard]] static std::shared_ptr<C> Make(Args&&... args);
    template <class C>
    [[nodiscard]] static constexpr std::uint8_t StepsOf() noexcept;

    // Description of the component's class: the base description here.
    [[nodiscard]] static const ClassDesc& Desc();
    [[nodiscard]] virtual const ClassDesc& GetDesc() const { return Desc(); }
    [[nodiscard]] std::string_view ClassName() const;
    // False for built-in components (cameras, colliders, renderers; ClassDesc::Builtin()): the frame
    // loop never calls them, and the composition root offers only scripted ones.
    [[nodiscard]] bool IsScripted() const;
    [[nodiscard]] std::uint8_t FrameSteps() const noexcept { return _steps; }  // FrameStepMask bits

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

    // A hint for the frame loop, which calls it a few components ahead of this one's per-frame steps:
    // a class whose steps read memory beyond its own first lines and its object (another component
    // it follows) asks for it here (engine/core/Prefetch.h). It must change nothing; none by default.
    virtual void PrefetchStepData() const noexcept {}

    // Lifecycle state, for the engine and for tests
    [[nodiscard]] bool WasCreated() const noexcept { return _created; }
    [[nodiscard]] bool HadFirstFrame() const noexcept { return _started; }

private:
    friend class SceneObject;
    friend class Scene;

    SceneObject* _owner = nullptr;
    std::uint64_t _order = 0;      // attachment order in its scene: the order of the frame steps
    std::uint8_t _steps = StepsAll;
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

// In the header: the frame's passes ask these of every character.
inline engine::Transform& engine::Component::GetTransform() const noexcept { return _owner->GetTransform(); }
inline engine::Scene& engine::Component::GetScene() const noexcept { return _owner->GetScene(); }
inline bool engine::Component::IsActiveAndEnabled() const noexcept {
    return _enabled && _owner && _owner->ActiveInHierarchy();
}

template <class T>
engine::Ref<T> engine::Component::GetComponent() const {
    return _owner->GetComponent<T>();
}

// A step counts as overridden when C's own name for it is not Component's. An override that the
// class keeps private cannot be looked at from here, and counts as one.
template <class C>
constexpr std::uint8_t engine::Component::StepsOf() noexcept {
    static_assert(std::is_base_of_v<Component, C>, "StepsOf<C>: C must be a component class");
    using Base = void (Component::*)();
    std::uint8_t steps = 0;
    if constexpr (requires { &C::OnFirstFrame; }) {
        if constexpr (!std::is_same_v<decltype(&C::OnFirstFrame), Base>) steps |= StepFirstFrame;
    } else {
        steps |= StepFirstFrame;
    }
    if constexpr (requires { &C::OnFrame; }) {
        if constexpr (!std::is_same_v<decltype(&C::OnFrame), Base>) steps |= StepFrame;
    } else {
        steps |= StepFrame;
    }
    if constexpr (requires { &C::OnLateFrame; }) {
        if constexpr (!std::is_same_v<decltype(&C::OnLateFrame), Base>) steps |= StepLateFrame;
    } else {
        steps |= StepLateFrame;
    }
    return steps;
}

template <class C, class... Args>
std::shared_ptr<C> engine::Component::Make(Args&&... args) {
    auto c = std::allocate_shared<C>(SceneAllocator<C>{}, std::forward<Args>(args)...);
    static_cast<Component&>(*c)._steps = StepsOf<C>();
    return c;
}
