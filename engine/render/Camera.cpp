/*
 * Finds a scene's main camera and converts between screen pixels and world space. Main asks a
 * cache kept as a service of the active scene, which rescans when a camera's activation or
 * deactivation has marked it stale or the scene's layout version has moved. Matrices and rays are
 * worked out on each call from the transform, the public fields and the current screen size, so
 * changing those needs no invalidation.
 */
#include "engine/render/Camera.h"

#include <cmath>
#include <numbers>

#include "engine/core/EngineContext.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneService.h"

namespace engine {

const ClassDesc& Camera::Desc() {
    static const ClassDesc desc = ClassDesc::Of<Camera, Component>("Camera")
                                      .Builtin()
                                      .Field("Orthographic", &Camera::Orthographic)
                                      .Field("OrthographicSize", &Camera::OrthographicSize)
                                      .Field("FieldOfView", &Camera::FieldOfView)
                                      .Field("NearClip", &Camera::NearClip)
                                      .Field("FarClip", &Camera::FarClip);
    return desc;
}

namespace {
// The scene's main camera, looked for again only when it may have changed.
class MainCameraCache : public SceneService {
public:
    explicit MainCameraCache(Scene&) {}

    Ref<Camera> Get(const Scene& scene) {
        if (!_valid || _layout != scene.LayoutVersion()) {
            _main = {};
            for (const auto& camera : scene.FindAll<Camera>())
                if (camera->Enabled() && camera->Owner().CompareTag("MainCamera")) {
                    _main = camera;
                    break;
                }
            // An empty result counts as valid too, so a scene with no main camera is not searched
            // again on each call.
            _valid = true;
            _layout = scene.LayoutVersion();
        }
        return _main;
    }
    void Invalidate() noexcept { _valid = false; }

private:
    Ref<Camera> _main;
    bool _valid = false;
    std::uint64_t _layout = 0;
};

void InvalidateMain(const Camera& camera) {
    // With no cache there is nothing to mark: one made later starts invalid and scans on its first
    // Get.
    if (auto* cache = camera.GetScene().FindService<MainCameraCache>()) cache->Invalidate();
}
}  // namespace

// No context, no active scene and no matching camera all give the same empty Ref, so callers must
// test it.
Ref<Camera> Camera::Main() {
    if (!EngineContext::HasCurrent()) return {};
    Scene* scene = EngineContext::Current().ActiveScene();
    if (!scene) return {};
    return scene->Service<MainCameraCache>().Get(*scene);
}

void Camera::OnActivation() { InvalidateMain(*this); }
void Camera::OnDeactivation() { InvalidateMain(*this); }

Mat4 Camera::ViewMatrix() const {
    const Transform& t = GetTransform();
    return Mat4::View(t.Position(), t.Rotation());
}

Mat4 Camera::ProjectionMatrix() const {
    return Orthographic ? Mat4::Orthographic(OrthographicSize, Aspect(), NearClip, FarClip)
                        : Mat4::Perspective(FieldOfView, Aspect(), NearClip, FarClip);
}

float Camera::Aspect() const { return Screen::Aspect(); }

Ray Camera::ScreenPointToRay(Vec2 pixels) const {
    const Transform& t = GetTransform();
    // Screen point in [-1, 1] on both axes.
    const float nx = pixels.x / static_cast<float>(Screen::Width()) * 2.0f - 1.0f;
    const float ny = pixels.y / static_cast<float>(Screen::Height()) * 2.0f - 1.0f;
    if (Orthographic) {
        // Orthographic rays are parallel, so the pixel moves the origin instead of the direction:
        // nx 0.5 with size 5 and aspect 2 shifts it 5 units right.
        const Vec3 origin = t.Position() + t.Right() * (nx * OrthographicSize * Aspect()) + t.Up() * (ny * OrthographicSize);
        return {origin, t.Forward()};
    }
    // Dividing by 360 both halves the angle and turns degrees into radians: 60 gives tan 30°,
    // about 0.577, the half height of the view one unit ahead.
    const float halfHeight = std::tan(FieldOfView * std::numbers::pi_v<float> / 360.0f);
    const Vec3 local{nx * halfHeight * Aspect(), ny * halfHeight, 1.0f};
    return {t.Position(), t.TransformDirection(local).Normalized()};
}

Vec3 Camera::ScreenToWorldPoint(Vec2 pixels, float depth) const {
    const Ray ray = ScreenPointToRay(pixels);
    if (Orthographic) return ray.origin + ray.direction * depth;
    // Depth is measured along the camera's forward axis, not along the ray.
    const float along = Dot(ray.direction, GetTransform().Forward());
    // A ray 60° off the axis has a dot product of 0.5, so depth 10 lies 20 units along it. The
    // test keeps the division from zero or a negative divisor.
    return ray.origin + ray.direction * (along > 0 ? depth / along : depth);
}

}  // namespace engine
