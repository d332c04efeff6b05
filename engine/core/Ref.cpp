/*
 * Gives a type's readable name, or the raw type.name() when none can be read.
 */
#include "engine/core/Ref.h"

#include "engine/core/TypeNameReader.h"

namespace engine {

std::string ReadableTypeName(const std::type_info& type) {
    return ReadMangledTypeName(type.name()).value_or(type.name());
}

}  // namespace engine
