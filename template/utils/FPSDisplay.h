#pragma once
// A smoothed frame-time meter: deltaTime follows the unscaled frame time as an exponential moving
// average with weight 0.1 for each new sample. It draws nothing; a debugger or a test reads it.

#include "engine/core/Component.h"
#include "engine/core/ClassDesc.h"

namespace Template::Scripts::Utils {

class FPSDisplay : public engine::Component {
public:
    static const engine::ClassDesc& Desc();
    const engine::ClassDesc& GetDesc() const override { return Desc(); }

    void OnFrame() override;
    void OnGUI() {}  // the immediate-mode drawing step: nothing is drawn

    float deltaTime = 0;
};

}  // namespace Template::Scripts::Utils
