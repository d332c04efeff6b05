/*
 * Finds the operations that buttons name, in the registry of the current engine context. Resolve
 * splits a binding, checks its class part against the target's class and bases, then asks Find;
 * when that fails, Names supplies the list for the error text.
 */
#include "engine/ui/UiOperations.h"

#include <utility>

#include "engine/core/EngineContext.h"

namespace engine {

const UiOperation* UiOperations::Find(const ClassDesc& desc, std::string_view name) {
    return EngineContext::Current().registry.FindOperation(desc, name);
}

std::vector<std::string> UiOperations::Names(const ClassDesc& desc) {
    return EngineContext::Current().registry.OperationNames(desc);
}

const UiOperation* UiOperations::Resolve(const Component& target, std::string_view binding, std::string& error) {
    const ClassDesc& desc = target.GetDesc();
    std::string_view name = binding;
    // Splits at the last dot: "A.B.Op" gives class "A.B" and operation "Op". The class part is
    // only a check; the lookup below still starts from the target's own class.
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
    // On success `error` is left as the caller passed it, so the returned pointer is what tells
    // the outcome.
    if (const UiOperation* op = Find(desc, name)) return op;
    std::string offered;
    for (const auto& n : Names(desc)) offered += (offered.empty() ? "" : ", ") + n;
    error = desc.Name() + " has no operation \"" + std::string(name) + "\" (it offers: " +
            (offered.empty() ? std::string("none") : offered) + ")";
    return nullptr;
}

}  // namespace engine
