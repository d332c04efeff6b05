/*
 * Builds the component's class description on the first Desc() call and returns that same object
 * afterwards.
 */
#include "template/utils/RestartSceneUtilSystem.h"

namespace Template::Scripts::Utils {

const engine::ClassDesc& RestartSceneUtilSystem::Desc() {
    static const engine::ClassDesc d = engine::ClassDesc::Of<RestartSceneUtilSystem, engine::Component>("RestartSceneUtilSystem");
    return d;
}

}  // namespace Template::Scripts::Utils
