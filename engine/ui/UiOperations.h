#pragma once
// The public operations that buttons may call by name, listed per component class in the runtime's
// component registry (each runtime its own: engine/core/ComponentRegistry.h):
//   UiOperations::Add<TapToPlayUI>(registry, "OnButtonDown", &TapToPlayUI::OnButtonDown);
// A class's operations include those of its bases (by their class descriptions). Find, Names and
// Resolve read the registry of the runtime whose frame runs (EngineContext::Current()).
//
//   Add<C>(registry, name, &C::Op)  lists an operation without arguments of class C
//   Find(desc, name)         the operation for a class (or a base), or nullptr
//   Names(desc)              the operations a class offers, for error messages
//   Resolve(target, binding) "Class.Op" or "Op" against a component: the operation, or nullptr
//                            with `error` saying why

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ClassDesc.h"
#include "engine/core/ComponentRegistry.h"

namespace engine {

using UiOperation = ComponentRegistry::Operation;

class UiOperations {
public:
    template <class C>
    static void Add(ComponentRegistry& registry, std::string name, void (C::*op)()) {
        registry.AddOperation(C::Desc().Name(), std::move(name), [op](Component& c) { (static_cast<C&>(c).*op)(); });
    }

    [[nodiscard]] static const UiOperation* Find(const ClassDesc& desc, std::string_view name);
    [[nodiscard]] static std::vector<std::string> Names(const ClassDesc& desc);
    [[nodiscard]] static const UiOperation* Resolve(const Component& target, std::string_view binding, std::string& error);
};

}  // namespace engine
