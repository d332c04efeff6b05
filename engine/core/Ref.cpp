#include "engine/core/Ref.h"

#include <cstdlib>
#if defined(__GNUG__)
#include <cxxabi.h>
#endif

namespace engine {

std::string ReadableTypeName(const std::type_info& type) {
#if defined(__GNUG__)
    int status = 0;
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    if (status == 0 && name) {
        std::string out(name);
        std::free(name);
        return out;
    }
#endif
    return type.name();
}

}  // namespace engine
