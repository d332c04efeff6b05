/*
 * Creates the marker's class descriptor once, on first use, and hands out a reference to it.
 */
#include "template/utils/ClearPreferencesSystem.h"

namespace Template::Scripts::Utils {

const engine::ClassDesc& ClearPreferencesSystem::Desc() {
    static const engine::ClassDesc d = engine::ClassDesc::Of<ClearPreferencesSystem, engine::Component>("ClearPreferencesSystem");
    return d;
}

}  // namespace Template::Scripts::Utils
