#pragma once
// Signal: whether the leader's model may turn toward its movement.

#include "engine/core/ClassDesc.h"

struct OnAllowRotation {
    bool CanRotate = false;

    static const engine::ClassDesc& Desc() {
        static const engine::ClassDesc desc =
            engine::ClassDesc::Record<OnAllowRotation>("OnAllowRotation")
                .Field("CanRotate", &OnAllowRotation::CanRotate);
        return desc;
    }
};
