/*
 * Polls the pointer every frame until the first release, then latches itself off and hands over to
 * scene progression.
 */
#include "game/ui/TapToContinue.h"

#include "engine/input/Input.h"
#include "template/levels/SceneProgression.h"

const engine::ClassDesc& TapToContinue::Desc() {
    static const engine::ClassDesc desc =
        engine::ClassDesc::Of<TapToContinue, Template::Scripts::DI::InjectedMono>("TapToContinue");
    return desc;
}

void TapToContinue::OnFrame() {
    if (_done || !engine::Input::PointerReleased()) return;
    _done = true;  // one scene load per level, however many taps follow
    _sceneProgression->LoadNextScene(true);
}
