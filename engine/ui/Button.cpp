#include "engine/ui/Button.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/UiOperations.h"

namespace engine {

const ClassDesc& Button::Desc() {
    static const ClassDesc d = ClassDesc::Of<Button, Component>("Button")
                                   .Field("Target", &Button::Target)
                                   .Field("Operation", &Button::Operation)
                                   .Field("Interactable", &Button::Interactable);
    return d;
}

namespace {

std::string Where(const Button& b) { return "button \"" + b.Owner().Name() + "\": "; }

}  // namespace

void Button::OnCreation() {
    if (Operation.empty()) return;  // a button that only blocks the pointer
    if (!Target) {
        Log::Error(Where(*this) + "the operation \"" + Operation + "\" has no target component");
        return;
    }
    std::string error;
    if (!UiOperations::Resolve(*Target, Operation, error)) Log::Error(Where(*this) + error);
}

void Button::Click() {
    if (Operation.empty()) return;
    if (!Target) {
        Log::Error(Where(*this) + "the operation \"" + Operation + "\" has no target component");
        return;
    }
    std::string error;
    const UiOperation* op = UiOperations::Resolve(*Target, Operation, error);
    if (!op) {
        Log::Error(Where(*this) + error);
        return;
    }
    // The target may be gone after its own operation (a scene load is deferred, a destruction too),
    // so nothing here touches it afterwards.
    Ref<Component> target = Target;
    try {
        (*op)(*target);
    } catch (const std::exception& e) {
        Log::Error(Where(*this) + Operation + " failed: " + e.what());
    }
}

}  // namespace engine
