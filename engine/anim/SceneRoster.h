#pragma once
// The active, enabled components of one class in one scene, kept by the components themselves
// (they join when they activate and leave when they deactivate), so that a module's frame step
// reaches them without walking the scene.
//
//   SceneRoster<T>::For(scene)    the roster of a scene (made on first use, dropped once empty)
//   Join(component) / Leave(component)   from the component's activation and deactivation steps
//   Items()                       the members, by weak handle; order is join order with removals
//                                 filled from the back
//   Count()                       how many

#include <cstddef>
#include <map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

class Scene;

template <class T>
class SceneRoster {
public:
    [[nodiscard]] static SceneRoster& For(const Scene& scene) { return Rosters()[&scene]; }
    [[nodiscard]] static const SceneRoster* Find(const Scene& scene) {
        auto it = Rosters().find(&scene);
        return it == Rosters().end() ? nullptr : &it->second;
    }

    static void Join(T& component) {
        // Activation and deactivation steps come in pairs, so a member never joins twice.
        For(component.GetScene())._items.push_back(component.template Self<T>());
    }

    static void Leave(T& component) {
        auto it = Rosters().find(&component.GetScene());
        if (it == Rosters().end()) return;
        auto& items = it->second._items;
        for (std::size_t i = items.size(); i-- > 0;) {
            if (items[i].Get() != &component) continue;
            items[i] = items.back();
            items.pop_back();
            break;
        }
        if (items.empty()) Rosters().erase(it);
    }

    [[nodiscard]] const std::vector<Ref<T>>& Items() const noexcept { return _items; }
    [[nodiscard]] std::size_t Count() const noexcept { return _items.size(); }

private:
    // Keyed by the scene's address: a roster is dropped when its last member leaves, which every
    // member does before its scene is gone, so an address is never reused with a stale roster.
    static std::map<const Scene*, SceneRoster>& Rosters() {
        static std::map<const Scene*, SceneRoster> rosters;
        return rosters;
    }

    std::vector<Ref<T>> _items;
};

}  // namespace engine
