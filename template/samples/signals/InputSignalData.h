/*
 * Carries the held state of four directions from the sender to its subscribers as plain flags, and
 * describes those fields by name through a ClassDesc built on the first Desc() call.
 */
#pragma once
// Signal of the signal sample: which of the four direction keys are held.

#include "engine/core/ClassDesc.h"

namespace Template::Samples::Signals {

struct InputSignalData {
    bool IsUp = false;
    bool IsDown = false;
    // Right stands before left, and InputSignalSystem fills the fields by position, so reordering
    // them would swap directions without a compile error.
    bool IsRight = false;
    bool IsLeft = false;

    static const engine::ClassDesc& Desc() {
        static const engine::ClassDesc desc = engine::ClassDesc::Record<InputSignalData>("InputSignalData")
                                                  .Field("IsUp", &InputSignalData::IsUp)
                                                  .Field("IsDown", &InputSignalData::IsDown)
                                                  .Field("IsRight", &InputSignalData::IsRight)
                                                  .Field("IsLeft", &InputSignalData::IsLeft);
        return desc;
    }
};

}  // namespace Template::Samples::Signals
