#pragma once
// Resolves every dependency slot of one component from an injection list.

#include <memory>
#include <typeindex>
#include <vector>

#include "engine/core/Ref.h"

namespace Template::Scripts::DI {

class InjectedMono;

// One entry of the injection list: an object and the identity of its exact run-time class.
struct Offered {
    std::type_index type;
    std::weak_ptr<engine::Object> object;
};

class GeneralInstaller {
public:
    // For each slot of `to`'s class, own slots first, then up the class tree.
    void Inject(InjectedMono& to, const std::vector<Offered>& injection) const;
};

}  // namespace Template::Scripts::DI
