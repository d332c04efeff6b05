/*
 * Moves the stored value a tenth of the way towards each frame's unscaled time, starting from 0,
 * so early readings are low.
 */
#include "template/utils/FPSDisplay.h"

#include "engine/core/Time.h"

namespace Template::Scripts::Utils {

const engine::ClassDesc& FPSDisplay::Desc() {
    static const engine::ClassDesc d = engine::ClassDesc::Of<FPSDisplay, engine::Component>("FPSDisplay");
    return d;
}

void FPSDisplay::OnFrame() { deltaTime += (engine::Time::UnscaledDeltaTime() - deltaTime) * 0.1f; }

}  // namespace Template::Scripts::Utils
