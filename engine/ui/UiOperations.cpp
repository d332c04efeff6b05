#include "engine/ui/UiOperations.h"

#include <map>
#include <utility>

namespace engine {
namespace {

// Class name → operation name → operation. Filled by registration code before any scene runs.
std::map<std::string, std::map<std::string, UiOperation, std::less<>>, std::less<>>& Table() {
    static std::map<std::string, std::map<std::string, UiOperation, std::less<>>, std::less<>> table;
    return table;
}

}  // namespace

void UiOperations::AddFor(const std::string& className, std::string name, UiOperation op) {
    Table()[className][std::move(name)] = std::move(op);
}

const UiOperation* UiOperations::Find(const ClassDesc& desc, std::string_view name) {
    for (const ClassDesc* d = &desc; d; d = d->Base()) {
        const auto cls = Table().find(d->Name());
        if (cls == Table().end()) continue;
        const auto op = cls->second.find(name);
        if (op != cls->second.end()) return &op->second;
    }
    return nullptr;
}

std::vector<std::string> UiOperations::Names(const ClassDesc& desc) {
    std::vector<std::string> out;
    for (const ClassDesc* d = &desc; d; d = d->Base()) {
        const auto cls = Table().find(d->Name());
        if (cls == Table().end()) continue;
        for (const auto& [name, op] : cls->second) out.push_back(name);
    }
    return out;
}

const UiOperation* UiOperations::Resolve(const Component& target, std::string_view binding, std::string& error) {
    const ClassDesc& desc = target.GetDesc();
    std::string_view name = binding;
    if (const auto dot = binding.rfind('.'); dot != std::string_view::npos) {
        const std::string_view cls = binding.substr(0, dot);
        name = binding.substr(dot + 1);
        bool matches = false;
        for (const ClassDesc* d = &desc; d; d = d->Base()) matches = matches || d->Name() == cls;
        if (!matches) {
            error = "the operation \"" + std::string(binding) + "\" belongs to " + std::string(cls) + ", but the target is a " +
                    desc.Name();
            return nullptr;
        }
    }
    if (const UiOperation* op = Find(desc, name)) return op;
    std::string offered;
    for (const auto& n : Names(desc)) offered += (offered.empty() ? "" : ", ") + n;
    error = desc.Name() + " has no operation \"" + std::string(name) + "\" (it offers: " +
            (offered.empty() ? std::string("none") : offered) + ")";
    return nullptr;
}

}  // namespace engine
