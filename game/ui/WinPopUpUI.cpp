#include "game/ui/WinPopUpUI.h"

#include <string>

#include "engine/core/Scene.h"
#include "game/ui/OnRefreshCoins.h"
#include "template/levels/SceneProgression.h"
#include "template/signal/SignalBus.h"

const engine::ClassDesc& WinPopUpUI::Desc() {
    static const engine::ClassDesc desc = engine::ClassDesc::Of<WinPopUpUI, Template::Scripts::DI::InjectedMono>("WinPopUpUI")
                                              .Field("_coinsText", &WinPopUpUI::_coinsText)
                                              .Field("_level", &WinPopUpUI::_level);
    return desc;
}

void WinPopUpUI::OnActivation() {
    StartRoutine(AnimateCoins());
    _level->SetText("LEVEL " + std::to_string(GetScene().BuildIndex()));
}

engine::Routine WinPopUpUI::AnimateCoins() {
    int coins = 0;
    int i = 0;
    for (;;) {
        coins += kStep;
        _coinsText->SetText(std::to_string(coins));
        co_await engine::WaitSeconds{kPause};
        i += 1;
        if (i == kSteps) {
            _signalBus->Fire(OnRefreshCoins{static_cast<float>(coins)});
            co_return;
        }
    }
}

void WinPopUpUI::OnPressButton() { _sceneProgression->LoadNextScene(true); }
