#pragma once
// A camera: a built-in component that looks along its object's forward axis.
//
//   Orthographic / OrthographicSize   orthographic view; the size is half the view's height in scene units
//   FieldOfView                       vertical field of view in degrees (perspective)
//   NearClip / FarClip                the visible depth range
//   Main()                            the first active, enabled camera tagged "MainCamera" in the active scene,
//                                     in scene order; kept per scene, and looked for again only after a
//                                     camera's activation or deactivation or a change of tags or hierarchy
//   ViewMatrix / ProjectionMatrix     world to view space (the camera looking along +z), view to clip space
//   ScreenPointToRay(pixels)          the ray from the camera through a screen point (origin bottom-left)
//   ScreenToWorldPoint(pixels, depth) the point that far in front of the camera under a screen point
//   Aspect()                          screen width ÷ screen height

#include "engine/core/Component.h"
#include "engine/core/Geometry.h"
#include "engine/core/Mat4.h"
#include "engine/core/Math.h"
#include "engine/core/ClassDesc.h"

namespace engine {

class Camera : public Component {
public:
    static const ClassDesc& Desc();
    const ClassDesc& GetDesc() const override { return Desc(); }

    bool Orthographic = false;
    float OrthographicSize = 5;
    float FieldOfView = 60;
    float NearClip = 0.3f;
    float FarClip = 1000;

    [[nodiscard]] static Ref<Camera> Main();
    [[nodiscard]] float Aspect() const;
    [[nodiscard]] Ray ScreenPointToRay(Vec2 pixels) const;
    [[nodiscard]] Vec3 ScreenToWorldPoint(Vec2 pixels, float depth) const;
    [[nodiscard]] Mat4 ViewMatrix() const;
    [[nodiscard]] Mat4 ProjectionMatrix() const;

    void OnActivation() override;
    void OnDeactivation() override;
};

}  // namespace engine
