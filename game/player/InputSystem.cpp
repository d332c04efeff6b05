#include "game/player/InputSystem.h"

#include "engine/input/Input.h"
#include "engine/render/Camera.h"

const engine::ClassDesc& InputSystem::Desc() {
    static const engine::ClassDesc desc =
        engine::ClassDesc::Of<InputSystem, Template::Scripts::DI::InjectedMono>("InputSystem");
    return desc;
}

MouseStatus InputSystem::GetMouseStatus() const {
    // Tested in this order, so a press and a release in one frame read as DOWN.
    if (engine::Input::PointerPressed()) return MouseStatus::DOWN;
    if (engine::Input::PointerHeld()) return MouseStatus::PRESS;
    if (engine::Input::PointerReleased()) return MouseStatus::UP;
    return MouseStatus::NULL_;
}

engine::Vec3 InputSystem::GetMousePosition() const {
    if (!engine::Input::PointerPressed() && !engine::Input::PointerHeld()) return engine::Vec3::Zero();
    auto camera = engine::Camera::Main();
    if (!camera) return engine::Vec3::Zero();
    return camera->ScreenToWorldPoint(engine::Input::PointerPosition(), 0);
}
