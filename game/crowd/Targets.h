#pragma once
// One crowd slot: where it is, and whether it has been given to a bystander.

#include <memory>

#include "engine/core/SceneObject.h"

struct Targets {
    engine::Ref<engine::SceneObject> TargetTransform;  // followers run to its current position
    bool IsTarget = false;                             // handed out; never given back
};
