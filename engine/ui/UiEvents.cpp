/*
 * Turns the frame's pointer state into button presses and clicks. The first Ensure of a frame runs
 * Step, and later calls in that frame reuse the state kept in the scene's UiEvents service.
 * UiPointer::OverUi stands apart: it casts its own ray and leaves the gesture alone.
 */
#include "engine/ui/UiEvents.h"

#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiRaycast.h"

namespace engine {

UiEvents& UiEvents::For(Scene& scene) { return scene.Service<UiEvents>(); }

void UiEvents::Ensure(Scene& scene) {
    UiEvents& events = For(scene);
    const std::int64_t frame = Time::FrameCount();
    if (events._frame == frame) return;
    // Recorded before Step, so an operation run by Click that asks UiPointer::Taken does not enter
    // Step again.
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
    const int w = Screen::Width(), h = Screen::Height();
    if (Input::PointerPressed()) {
        // A new press can arrive while an earlier button is still held; clearing its flag keeps it
        // from staying drawn as pressed.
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
            // The button may have been disabled or hidden while held, so both states are checked
            // again at release.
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
    RaycastUi(scene, Input::PointerPosition(), Screen::Width(), Screen::Height(), hits);
    for (const auto& hit : hits)
        if (hit.Valid()) return true;
    return false;
}

}  // namespace engine
