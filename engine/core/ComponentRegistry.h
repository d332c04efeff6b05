#pragma once
// The component registry: class names of scene files mapped to their class descriptions.
//
//   Add     registers a class; refuses (std::logic_error, saying what to change) a name that is taken
//           by another class, and a description the class's instances would not follow:
//             - instances whose GetDesc() answers another description (the class forgot its override)
//             - a description that starts from a base above a described class it derives from (the
//               skipped class's fields and slots would be lost): checked among registered classes
//             - a built-in class that overrides a per-frame step (the frame loop never calls built-ins)
//   Find    the description of a name, or nullptr
//   Names   every registered name, sorted
//   AddOperation / FindOperation / OperationNames
//           the public operations, without arguments, that a class offers by name (what buttons
//           call, engine/ui/UiOperations.h); a class's operations include those of its bases

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class ClassDesc;
class Component;

class ComponentRegistry {
public:
    ComponentRegistry();
    ~ComponentRegistry();
    ComponentRegistry(const ComponentRegistry&) = delete;
    ComponentRegistry& operator=(const ComponentRegistry&) = delete;

    void Add(const ClassDesc& desc);
    [[nodiscard]] const ClassDesc* Find(std::string_view name) const;
    [[nodiscard]] std::vector<std::string> Names() const;

    using Operation = std::function<void(Component&)>;
    void AddOperation(const std::string& className, std::string name, Operation op);
    [[nodiscard]] const Operation* FindOperation(const ClassDesc& desc, std::string_view name) const;
    [[nodiscard]] std::vector<std::string> OperationNames(const ClassDesc& desc) const;

private:
    struct Entry {
        const ClassDesc* desc;
        std::shared_ptr<Component> sample;  // an instance, for the checks of classes added later; may be empty
    };
    void Check(const ClassDesc& desc, const std::shared_ptr<Component>& sample) const;

    std::map<std::string, Entry, std::less<>> _classes;
    std::map<std::string, std::map<std::string, Operation, std::less<>>, std::less<>> _operations;  // class → name → op
};

}  // namespace engine
