#pragma once
// Signal: the level has ended; Done is true when the crowd reached the required size.

#include "engine/core/ClassDesc.h"

struct OnFinishLevel {
    bool Done = false;

    static const engine::ClassDesc& Desc() {
        static const engine::ClassDesc desc =
            engine::ClassDesc::Record<OnFinishLevel>("OnFinishLevel")
                .Field("Done", &OnFinishLevel::Done);
        return desc;
    }
};
