#include "engine/ui/UiEvents.h"

#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiRaycast.h"

namespace engine {

UiEvents& UiEvents::For(Scene& scene) {
    // One scene runs at a time; its state starts afresh when another scene (or another runtime's
    // scene) asks. The anchor is a weak handle, so a scene that is gone never passes for a new one.
    static UiEvents state;
    const bool same = state._scene == &scene && state._anchor;
    if (!same) {
        state = UiEvents{};
        state._scene = &scene;
        if (!scene.Roots().empty()) state._anchor = scene.Roots().front()->Self();
    }
    return state;
}

void UiEvents::Ensure(Scene& scene) {
    UiEvents& events = For(scene);
    const std::int64_t frame = Time::FrameCount();
    if (events._frame == frame) return;
    events._frame = frame;
    events.Step(scene);
}

void UiEvents::Step(Scene& scene) {
    if (_endGesture) {
        _endGesture = false;
        _taken = false;
        _pressed = {};
    }
    const Vec2 at = Input::PointerPosition();
    const int w = Input::ScreenWidth(), h = Input::ScreenHeight();
    if (Input::PointerPressed()) {
        if (_pressed) _pressed->_pressed = false;
        _pressed = {};
        _taken = false;
        if (auto b = ButtonUnder(scene, at, w, h); b && b->Interactable) {
            _pressed = b;
            b->_pressed = true;
            _taken = true;
        }
    }
    if (Input::PointerReleased()) {
        _endGesture = true;
        if (Ref<Button> pressed = _pressed) {
            pressed->_pressed = false;
            const Ref<Button> under = ButtonUnder(scene, at, w, h);
            if (under.Get() == pressed.Get() && pressed->Interactable && pressed->Owner().ActiveInHierarchy()) pressed->Click();
        }
    }
}

bool UiPointer::Taken(Scene& scene) {
    UiEvents::Ensure(scene);
    return UiEvents::For(scene).Taken();
}

bool UiPointer::OverUi(Scene& scene) {
    std::vector<UiHit> hits;
    RaycastUi(scene, Input::PointerPosition(), Input::ScreenWidth(), Input::ScreenHeight(), hits);
    for (const auto& hit : hits)
        if (hit.Valid()) return true;
    return false;
}

}  // namespace engine
