/*
 * Maps class names to descriptions that it points to but does not own, so each must outlive the
 * registry.
 */
#include "engine/scene_io/ComponentRegistry.h"

#include <stdexcept>

#include "engine/scene_io/ClassDesc.h"

namespace engine {

void ComponentRegistry::Add(const ClassDesc& desc) {
    auto [it, inserted] = _classes.emplace(desc.Name(), &desc);
    // emplace keeps an existing entry, so a repeat passes only if it is the very same description
    // object.
    if (!inserted && it->second != &desc)
        throw std::logic_error("component class name \"" + desc.Name() + "\" is registered twice");
}

const ClassDesc* ComponentRegistry::Find(std::string_view name) const {
    auto it = _classes.find(name);
    return it == _classes.end() ? nullptr : it->second;
}

std::vector<std::string> ComponentRegistry::Names() const {
    std::vector<std::string> out;
    for (const auto& [name, desc] : _classes) out.push_back(name);
    return out;
}

}  // namespace engine
