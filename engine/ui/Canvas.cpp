/*
 * Turns a screen size in pixels into a scale and a size in canvas units, and has each frame ask
 * UiEvents for the scene's pointer state.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/core/ClassDesc.h"
#include "engine/ui/UiEvents.h"

namespace engine {

const ClassDesc& Canvas::Desc() {
    static const ClassDesc d = ClassDesc::Of<Canvas, Component>("Canvas")
                                   .Field("ReferenceResolution", &Canvas::ReferenceResolution)
                                   .Field("SortOrder", &Canvas::SortOrder);
    return d;
}

void Canvas::OnFrame() { UiEvents::Ensure(GetScene()); }

float Canvas::Scale(int screenWidth, int screenHeight) const noexcept {
    const float rw = ReferenceResolution.x > 0 ? ReferenceResolution.x : 1;
    const float rh = ReferenceResolution.y > 0 ? ReferenceResolution.y : 1;
    // On a 1920 × 1080 screen the default reference gives min(1.78, 0.5625), so Size returns about
    // 3413 × 1920 units.
    const float s = std::min(static_cast<float>(screenWidth) / rw, static_cast<float>(screenHeight) / rh);
    // A screen side of 0 would give scale 0; 1 keeps the division in Size finite.
    return s > 0 ? s : 1;
}

Vec2 Canvas::Size(int screenWidth, int screenHeight) const noexcept {
    const float s = Scale(screenWidth, screenHeight);
    return {static_cast<float>(screenWidth) / s, static_cast<float>(screenHeight) / s};
}

}  // namespace engine
