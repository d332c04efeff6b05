#pragma once
// The boot scene's forwarder: two frames after the scene starts, it sets the frame rate to 60 and
// hands over to the level the player has reached.

#include "engine/core/Routine.h"
#include "engine/core/ClassDesc.h"
#include "template/di/InjectedMono.h"

namespace Template::Scripts::FirstScene {

class FirstScene : public DI::InjectedMono {
public:
    static const engine::ClassDesc& Desc();
    const engine::ClassDesc& GetDesc() const override { return Desc(); }

    void OnFirstFrame() override;

private:
    engine::Routine Forward();
};

}  // namespace Template::Scripts::FirstScene
