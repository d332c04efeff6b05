#pragma once
// The movement every sample player uses: one unit per second along world up, down, left or right
// for each held direction, applied in the order up, down, left, right (opposite keys cancel).

#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace Template::Samples {

inline void MoveStep(engine::Transform& t, engine::Vec3 direction) {
    t.SetPosition(t.Position() + direction * engine::Time::DeltaTime());
}

inline void MoveByFlags(engine::Transform& t, bool up, bool down, bool left, bool right) {
    if (up) MoveStep(t, engine::Vec3::Up());
    if (down) MoveStep(t, engine::Vec3::Down());
    if (left) MoveStep(t, engine::Vec3::Left());
    if (right) MoveStep(t, engine::Vec3::Right());
}

}  // namespace Template::Samples
