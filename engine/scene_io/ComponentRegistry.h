#pragma once
// The component registry: class names of scene files mapped to their class descriptions.

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class ClassDesc;

class ComponentRegistry {
public:
    // Adds a class; adding the same description again is harmless, another class under a taken
    // name is refused (std::logic_error).
    void Add(const ClassDesc& desc);
    [[nodiscard]] const ClassDesc* Find(std::string_view name) const;
    [[nodiscard]] std::vector<std::string> Names() const;

private:
    std::map<std::string, const ClassDesc*, std::less<>> _classes;
};

}  // namespace engine
