/*
 * Pans the object by comparing the pointer position with that of the previous frame. OnFirstFrame
 * must run before OnFrame, since it sets the transform pointer that the pan step uses.
 */
#include "template/input_helper/BasicCameraController.h"

#include "engine/core/Time.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"

namespace Template::Scripts::InputHelper {

const engine::ClassDesc& BasicCameraController::Desc() {
    static const engine::ClassDesc desc =
        engine::ClassDesc::Of<BasicCameraController, engine::Component>("BasicCameraController")
            .Field("Speed", &BasicCameraController::Speed);
    return desc;
}

engine::Vec2 BasicCameraController::GetMousePos() const {
    const engine::Vec2 p = engine::Input::PointerPosition();
    return {p.x / static_cast<float>(engine::Screen::Width()), p.y / static_cast<float>(engine::Screen::Height())};
}

void BasicCameraController::OnFirstFrame() {
    _previousPos = GetMousePos();
    _tr = &GetTransform();
}

void BasicCameraController::OnFrame() {
    // Restarting from the press position keeps pointer travel between two drags from counting as a
    // drag.
    if (engine::Input::PointerPressed()) _previousPos = GetMousePos();
    if (!engine::Input::PointerHeld() && !engine::Input::PointerPressed()) return;
    const engine::Vec2 p = GetMousePos();
    const engine::Vec2 d = p - _previousPos;
    engine::Vec3 direction = _tr->Right() * (-d.x) + _tr->Up() * (-d.y);
    // Flattened before normalizing, so a tilted camera pans at full speed: with Speed 2 and a
    // frame of 0.5 seconds the step is 1 unit.
    direction.y = 0;
    direction = direction.Normalized();
    _tr->SetPosition(_tr->Position() + direction * engine::Time::DeltaTime() * Speed);
    _previousPos = p;
}

}  // namespace Template::Scripts::InputHelper
