/*
 * Puts a character into its standing pose once, on its first frame, leaving Hold on; without an
 * animator it changes nothing.
 */
#include "game/neutrals/NeutralAI.h"


const engine::ClassDesc& NeutralAI::Desc() {
    static const engine::ClassDesc desc =
        engine::ClassDesc::Of<NeutralAI, Template::Scripts::DI::InjectedMono>("NeutralAI");
    return desc;
}

void NeutralAI::OnFirstFrame() {
    _animator = GetComponent<engine::AnimationController>();
    if (!_animator) return;
    _animator->SetBool("Walk", false);
    _animator->SetBool("Run", false);
    _animator->SetBool("Hold", true);
}
