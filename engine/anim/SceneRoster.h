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
#include <unordered_map>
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
        SceneRoster& roster = component.GetScene().template Service<SceneRoster>();
        roster._index[&component] = roster._items.size();
        roster._items.push_back(component.template Self<T>());
    }

    static void Leave(T& component) {
        SceneRoster* roster = component.GetScene().template FindService<SceneRoster>();
        if (!roster) return;
        // Found by its index, not by a search: a scene torn down member by member stays linear.
        auto found = roster->_index.find(&component);
        if (found == roster->_index.end()) return;
        const std::size_t i = found->second;
        roster->_index.erase(found);
        auto& items = roster->_items;
        if (i >= items.size() || items[i].Get() != &component) return;
        if (i + 1 != items.size()) {
            items[i] = std::move(items.back());
            if (T* moved = items[i].Get()) roster->_index[moved] = i;
        }
        items.pop_back();
    }

    [[nodiscard]] static const SceneRoster* Find(const Scene& scene) { return scene.template FindService<SceneRoster>(); }

    [[nodiscard]] const std::vector<Ref<T>>& Items() const noexcept { return _items; }
    [[nodiscard]] std::size_t Count() const noexcept { return _items.size(); }

private:
    std::vector<Ref<T>> _items;
    std::unordered_map<const T*, std::size_t> _index;  // each member's place in _items
};

}  // namespace engine
