/*
 * Divides pixel coordinates by the screen size, so a pointer at 960 of 1920 pixels across gives x
 * = 0.5.
 */
#include "template/input_helper/InputNormalized.h"

#include "engine/core/Screen.h"
#include "engine/input/Input.h"

namespace Template::Scripts::InputHelper {

engine::Vec2 InputNormalized::GetMousePos() {
    const engine::Vec2 p = engine::Input::PointerPosition();
    return {p.x / static_cast<float>(engine::Screen::Width()), p.y / static_cast<float>(engine::Screen::Height())};
}

}  // namespace Template::Scripts::InputHelper
