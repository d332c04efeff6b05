/*
 * Derives the visible box from the orthographic size, which is half the view height: size 5 with
 * aspect 2 gives 20 × 10.
 */
#include "template/utils/CameraExtensions.h"

#include "engine/core/Transform.h"

namespace Template::Scripts::Utils::CameraExtensions {

Bounds OrthographicBounds(const engine::Camera& camera) {
    const float height = camera.OrthographicSize * 2.0f;
    return {camera.GetTransform().Position(), {height * camera.Aspect(), height, 0.0f}};
}

}  // namespace Template::Scripts::Utils::CameraExtensions
