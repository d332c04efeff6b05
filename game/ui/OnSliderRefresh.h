#pragma once
// Signal: the crowd progress counter changes by Multiplier members (+1 or -1).

#include "engine/core/ClassDesc.h"

struct OnSliderRefresh {
    int Multiplier = 0;

    static const engine::ClassDesc& Desc() {
        static const engine::ClassDesc desc =
            engine::ClassDesc::Record<OnSliderRefresh>("OnSliderRefresh")
                .Field("Multiplier", &OnSliderRefresh::Multiplier);
        return desc;
    }
};
