#pragma once
// Until the level's result screen exists: a released tap ends the level as won and goes on to the
// next one through scene progression.

#include "engine/scene_io/ClassDesc.h"
#include "template/di/InjectedMono.h"

class TapToContinue : public Template::Scripts::DI::InjectedMono {
public:
    static const engine::ClassDesc& Desc();
    const engine::ClassDesc& GetDesc() const override { return Desc(); }

    void OnFrame() override;

private:
    bool _done = false;
};
