/*
 * Projects a level point through the camera's view and projection matrices, then turns the result
 * into canvas units with the scale of the element's canvas.
 */
#include "game/ui/WorldToCanvas.h"

#include "engine/core/Mat4.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiRect.h"

std::optional<engine::Vec2> WorldToCanvas(const engine::Camera& camera, engine::Vec3 point,
                                          const engine::SceneObject& element) {
    const engine::Vec3 view = camera.ViewMatrix().TransformPoint(point);
    // Tested before projecting, since a point behind the camera could otherwise land mirrored on
    // the screen.
    if (view.z <= camera.NearClip) return std::nullopt;  // the camera looks along +z of its view space
    const engine::Vec3 ndc = camera.ProjectionMatrix().TransformPoint(view);
    const int w = engine::Screen::Width(), h = engine::Screen::Height();
    const float scale = engine::UiLayout::ScaleOf(element, w, h);
    if (scale <= 0) return std::nullopt;
    // Maps -1..1 to 0..size: ndc.x 0 on a 1080 pixel width at scale 2 gives 270.
    return engine::Vec2{(ndc.x + 1) * 0.5f * static_cast<float>(w) / scale, (ndc.y + 1) * 0.5f * static_cast<float>(h) / scale};
}
