#pragma once
// Whether the pointer is over the UI, through one result list shared by every caller.
//
//   RaycastMouse()   clears `results`, fills it with every UI element under the pointer (topmost
//                    first) and returns it; the list changes on the next call
//   IsOnUi()         some valid element (an object and the canvas that found it) is under the pointer

#include <vector>

#include "engine/ui/UiRaycast.h"

namespace Template::Scripts::Utils {

class UiHelper {
public:
    UiHelper() = delete;

    static std::vector<engine::UiHit>& RaycastMouse();
    [[nodiscard]] static bool IsOnUi();

private:
    static std::vector<engine::UiHit>& results();
};

}  // namespace Template::Scripts::Utils
