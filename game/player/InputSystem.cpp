/*
 * Turns the engine's pointer input into a status and a world point, worked out afresh on each call
 * with nothing stored. Both ask TakenByUi first, so a button's gesture reads as no input.
 */
#include "game/player/InputSystem.h"

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiEvents.h"

const engine::ClassDesc& InputSystem::Desc() {
    static const engine::ClassDesc desc =
        engine::ClassDesc::Of<InputSystem, Template::Scripts::DI::InjectedMono>("InputSystem");
    return desc;
}

bool InputSystem::TakenByUi() const { return engine::UiPointer::Taken(GetScene()); }

MouseStatus InputSystem::GetMouseStatus() const {
    if (TakenByUi()) return MouseStatus::NULL_;
    // Tested in this order, so a press and a release in one frame read as DOWN.
    if (engine::Input::PointerPressed()) return MouseStatus::DOWN;
    if (engine::Input::PointerHeld()) return MouseStatus::PRESS;
    if (engine::Input::PointerReleased()) return MouseStatus::UP;
    return MouseStatus::NULL_;
}

engine::Vec3 InputSystem::GetMousePosition() const {
    // In the frame of a release this gives zero although GetMouseStatus reads UP. A missing camera
    // also gives zero, so zero alone does not tell which case applied.
    if (TakenByUi() || (!engine::Input::PointerPressed() && !engine::Input::PointerHeld())) return engine::Vec3::Zero();
    auto camera = engine::Camera::Main();
    if (!camera) return engine::Vec3::Zero();
    return camera->ScreenToWorldPoint(engine::Input::PointerPosition(), 0);
}
