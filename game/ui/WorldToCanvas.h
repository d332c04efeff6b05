#pragma once
// Where a point of the level shows on a canvas: the camera's projection of the point, in the canvas
// units of a UI element's canvas, measured from the canvas's bottom-left corner (what a UiRect
// anchored at (0, 0) with that Position covers).
//
//   WorldToCanvas(camera, point, element)   the place, or nothing when the point is behind the camera

#include <optional>

#include "engine/core/Math.h"

namespace engine {
class Camera;
class SceneObject;
}  // namespace engine

[[nodiscard]] std::optional<engine::Vec2> WorldToCanvas(const engine::Camera& camera, engine::Vec3 point,
                                                        const engine::SceneObject& element);
