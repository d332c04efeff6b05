/*
 * Switches components on and off, passes their routines to the scene, and runs their lifecycle
 * steps behind an exception barrier. SetEnabled sends its notifications through CallStep, which
 * turns an exception into a log line so that the caller carries on. Routine calls go through the
 * owner, so without one nothing is started or stopped.
 */
#include "engine/core/Component.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/ClassDesc.h"

namespace engine {

const ClassDesc& Component::Desc() {
    static const ClassDesc desc = ClassDesc::Root<Component>("Component");
    return desc;
}

std::string_view Component::ClassName() const { return GetDesc().Name(); }

bool Component::IsScripted() const { return GetDesc().Scripted(); }

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    // The flag is already stored here, so a change made before creation, during scene building or
    // under an inactive object is kept, without a notification from this call.
    if (!_owner || _owner->GetScene().Building() || !_owner->ActiveInHierarchy() || !_created) return;
    if (enabled && !_activeNotified) {
        // Set before the step runs: if OnActivation calls SetEnabled(false), the nested call finds
        // true here, clears it and runs OnDeactivation, so the two stay paired.
        _activeNotified = true;
        CallStep(*this, &Component::OnActivation, "OnActivation");
    } else if (!enabled && _activeNotified) {
        _activeNotified = false;
        CallStep(*this, &Component::OnDeactivation, "OnDeactivation");
    }
}

namespace {
void LogStepFailure(Component& component, const char* stepName, const char* what) {
    Log::Error(std::string(component.ClassName()) + "." + stepName + " on \"" + component.Owner().Name() +
               "\" failed: " + what);
}
}  // namespace

void CallStep(Component& component, void (Component::*step)(), const char* stepName) {
    try {
        (component.*step)();
    } catch (const std::exception& e) {
        LogStepFailure(component, stepName, ErrorText(e).c_str());
    } catch (...) {
        LogStepFailure(component, stepName, "an unknown failure");
    }
}

void CallStep(Component& component, void (Component::*step)(SceneObject&), SceneObject& other, const char* stepName) {
    try {
        (component.*step)(other);
    } catch (const std::exception& e) {
        LogStepFailure(component, stepName, ErrorText(e).c_str());
    } catch (...) {
        LogStepFailure(component, stepName, "an unknown failure");
    }
}

RoutineHandle Component::StartRoutine(Routine routine) {
    // The enabled flag is not tested: a disabled component on an active object can still start a
    // routine.
    if (!_owner || !_owner->ActiveInHierarchy()) {
        Log::Error("routine not started: object \"" + (_owner ? _owner->Name() : std::string("?")) +
                   "\" is inactive (" + std::string(ClassName()) + ")");
        return {};
    }
    return _owner->GetScene().Routines().Start(*this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) {
    if (_owner) _owner->GetScene().Routines().Stop(handle);
}

void Component::StopAllRoutines() {
    if (_owner) _owner->GetScene().Routines().StopAllOf(*this);
}

}  // namespace engine
