#pragma once
// Scene-wide look-up: every component of class T (or derived) on the active objects of the active
// scene, root objects in scene order, each object before its descendants.

#include <vector>

#include "engine/runtime/Runtime.h"

namespace Template::Scripts::DI {

struct SceneObjectUtils {
    template <class T>
    [[nodiscard]] static std::vector<engine::Ref<T>> Find() {
        auto& runtime = engine::Runtime::Current();
        if (!runtime.HasScene()) return {};
        return runtime.ActiveScene().FindAll<T>();
    }
};

}  // namespace Template::Scripts::DI
