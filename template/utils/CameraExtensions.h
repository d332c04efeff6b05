#pragma once
// Helpers for the engine's camera.
//
//   OrthographicBounds(camera)   the box an orthographic camera sees: centred on the camera's world
//                                position, sized (h × aspect, h, 0) with h = 2 × its orthographic
//                                size and aspect = screen width ÷ screen height. The camera's
//                                rotation is not taken into account.

#include "engine/render/Camera.h"
#include "template/utils/Bounds.h"

namespace Template::Scripts::Utils::CameraExtensions {

[[nodiscard]] Bounds OrthographicBounds(const engine::Camera& camera);

}  // namespace Template::Scripts::Utils::CameraExtensions
