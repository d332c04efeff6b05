/*
 * Finds the UI elements under the primary pointer. RaycastMouse clears and refills one
 * process-wide list and returns a reference to it, so a later call, including one made through
 * IsOnUi, replaces the hits an earlier caller still holds. With no engine context or active scene
 * the list is empty.
 */
#include "template/utils/settings/UiHelper.h"

#include "engine/core/EngineContext.h"
#include "engine/core/Screen.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"

namespace Template::Scripts::Utils {

std::vector<engine::UiHit>& UiHelper::results() {
    static std::vector<engine::UiHit> list;
    return list;
}

std::vector<engine::UiHit>& UiHelper::RaycastMouse() {
    std::vector<engine::UiHit>& list = results();
    list.clear();
    engine::Scene* scene = engine::EngineContext::HasCurrent() ? engine::EngineContext::Current().ActiveScene() : nullptr;
    if (!scene) return list;
    const engine::Vec2 at = engine::Input::PointerPosition();  // pointer id −1: the primary pointer
    engine::RaycastUi(*scene, at, engine::Screen::Width(), engine::Screen::Height(), list);
    return list;
}

bool UiHelper::IsOnUi() {
    for (const engine::UiHit& hit : RaycastMouse())
        if (hit.Valid()) return true;
    return false;
}

}  // namespace Template::Scripts::Utils
