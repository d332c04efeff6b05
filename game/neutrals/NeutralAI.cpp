#include "game/neutrals/NeutralAI.h"

#include "game/EngineParts.h"

const engine::ClassDesc& NeutralAI::Desc() {
    static const engine::ClassDesc desc =
        engine::ClassDesc::Of<NeutralAI, Template::Scripts::DI::InjectedMono>("NeutralAI");
    return desc;
}

void NeutralAI::OnFirstFrame() {
    auto& parts = Parts();
    parts.SetBool(Owner(), "Walk", false);
    parts.SetBool(Owner(), "Run", false);
    parts.SetBool(Owner(), "Hold", true);
}
