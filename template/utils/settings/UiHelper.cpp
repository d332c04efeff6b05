#include "template/utils/settings/UiHelper.h"

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"

namespace Template::Scripts::Utils {

std::vector<engine::UiHit>& UiHelper::results() {
    static std::vector<engine::UiHit> list;
    return list;
}

std::vector<engine::UiHit>& UiHelper::RaycastMouse() {
    std::vector<engine::UiHit>& list = results();
    list.clear();
    engine::Runtime& runtime = engine::Runtime::Current();
    if (!runtime.HasScene()) return list;
    const engine::Vec2 at = engine::Input::PointerPosition();  // pointer id −1: the primary pointer
    engine::RaycastUi(runtime.ActiveScene(), at, engine::Input::ScreenWidth(), engine::Input::ScreenHeight(), list);
    return list;
}

bool UiHelper::IsOnUi() {
    for (const engine::UiHit& hit : RaycastMouse())
        if (hit.Valid()) return true;
    return false;
}

}  // namespace Template::Scripts::Utils
