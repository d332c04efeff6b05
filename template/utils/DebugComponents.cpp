/*
 * Holds the class descriptors of the debug components together with the per-frame smoothing of
 * FPSDisplay. Each descriptor is a function-local static, so it is built when first asked for and
 * does not depend on the initialization order of other files.
 */
#include "template/utils/DebugComponents.h"

#include "engine/core/Time.h"
#include "template/utils/FPSDisplay.h"

namespace Template::Scripts::Utils {

const engine::ClassDesc& FPSDisplay::Desc() {
    static const engine::ClassDesc d = engine::ClassDesc::Of<FPSDisplay, engine::Component>("FPSDisplay");
    return d;
}

// With a steady frame time of 0.02 and a start at 0, the value goes 0.002, then 0.0038, and
// approaches 0.02.
void FPSDisplay::OnFrame() { deltaTime += (engine::Time::UnscaledDeltaTime() - deltaTime) * 0.1f; }

const engine::ClassDesc& ClearPreferencesSystem::Desc() {
    static const engine::ClassDesc d = engine::ClassDesc::Of<ClearPreferencesSystem, engine::Component>("ClearPreferencesSystem");
    return d;
}

const engine::ClassDesc& RestartSceneUtilSystem::Desc() {
    static const engine::ClassDesc d = engine::ClassDesc::Of<RestartSceneUtilSystem, engine::Component>("RestartSceneUtilSystem");
    return d;
}

const engine::ClassDesc& CaptureScreenShot::Desc() {
    static const engine::ClassDesc d = engine::ClassDesc::Of<CaptureScreenShot, engine::Component>("CaptureScreenShot");
    return d;
}

}  // namespace Template::Scripts::Utils
