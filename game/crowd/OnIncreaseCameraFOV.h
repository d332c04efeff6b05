#pragma once
// Signal: a bystander has begun to join the crowd; CrowdNumber counts it already.

#include "engine/core/ClassDesc.h"

struct OnIncreaseCameraFOV {
    int CrowdNumber = 0;

    static const engine::ClassDesc& Desc() {
        static const engine::ClassDesc desc =
            engine::ClassDesc::Record<OnIncreaseCameraFOV>("OnIncreaseCameraFOV")
                .Field("CrowdNumber", &OnIncreaseCameraFOV::CrowdNumber);
        return desc;
    }
};
