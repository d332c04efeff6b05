#pragma once
// A button: a tap on it (the pointer pressed over it and released over it) calls an operation of
// a component by name, as scene data binds it:
//   {"type": "Button", "fields": {"Target": 12, "Operation": "TapToPlayUI.OnButtonDown"}}
// The class part of the name is optional; when given it must be the target's class or one of its
// bases. Operations are the ones their classes list in UiOperations.
//
//   Target, Operation   the bound operation
//   Interactable        a button that is not interactable takes no taps (and does not take the pointer)
//   Pressed             the pointer went down on it and is still held (for drawing)
//   Click()             calls the bound operation now; an unknown operation is reported at error
//                       level and the frame goes on

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

class Button : public Component {
public:
    static const ClassDesc& Desc();
    const ClassDesc& GetDesc() const override { return Desc(); }

    void OnCreation() override;  // reports a binding that names no known operation
    void Click();
    [[nodiscard]] bool Pressed() const noexcept { return _pressed; }

    Ref<Component> Target;
    std::string Operation;
    bool Interactable = true;

private:
    friend class UiEvents;
    bool _pressed = false;
};

}  // namespace engine
