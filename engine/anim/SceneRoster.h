#pragma once
// The active, enabled components of one class in one scene, kept by the components themselves
// (they join when they activate and leave when they deactivate), so that a module's frame step
// reaches them without walking the scene. A per-scene service: it ends with its scene.
//
//   SceneRoster<T>::Join(component) / Leave(component)   from the component's activation and deactivation steps
//   SceneRoster<T>::Find(scene)   the scene's roster, or nullptr before any member joined
//   Items()                       the members, by weak handle; order is join order with removals
//                                 filled from the back
//   Count()                       how many

#include <cstddef>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneService.h"

namespace engine {

template <class T>
class SceneRoster : public SceneService {
public:
    explicit SceneRoster(Scene&) {}

    static void Join(T& component) {
        // Activation and deactivation steps come in pairs, so a member never joins twice.
        component.GetScene().template Service<SceneRoster>()._items.push_back(component.template Self<T>());
    }

    static void Leave(T& component) {
        SceneRoster* roster = component.GetScene().template FindService<SceneRoster>();
        if (!roster) return;
        auto& items = roster->_items;
        for (std::size_t i = items.size(); i-- > 0;) {
            if (items[i].Get() != &component) continue;
            items[i] = items.back();
            items.pop_back();
            return;
        }
    }

    [[nodiscard]] static const SceneRoster* Find(const Scene& scene) { return scene.template FindService<SceneRoster>(); }

    [[nodiscard]] const std::vector<Ref<T>>& Items() const noexcept { return _items; }
    [[nodiscard]] std::size_t Count() const noexcept { return _items.size(); }

private:
    std::vector<Ref<T>> _items;
};

}  // namespace engine
