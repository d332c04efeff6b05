#pragma once
// Drag to pan: while the pointer is held the object slides over the ground plane against the drag,
// at Speed units per second whatever the drag's length, and stops when the pointer stops.
//
//   Speed          units per second (1 when not authored)
//   OnFirstFrame   remembers the pointer and the object's transform
//   OnFrame        the pan step

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/core/ClassDesc.h"

namespace Template::Scripts::InputHelper {

class BasicCameraController : public engine::Component {
public:
    static const engine::ClassDesc& Desc();
    const engine::ClassDesc& GetDesc() const override { return Desc(); }

    void OnFirstFrame() override;
    void OnFrame() override;

    float Speed = 1.0f;

private:
    [[nodiscard]] engine::Vec2 GetMousePos() const;

    engine::Transform* _tr = nullptr;
    engine::Vec2 _previousPos{};
};

}  // namespace Template::Scripts::InputHelper
