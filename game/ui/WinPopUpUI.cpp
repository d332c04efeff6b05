#include "game/ui/WinPopUpUI.h"

#include <string>

#include "engine/audio/Audio.h"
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
    engine::Sound::Play("win");
    engine::Sound::SetMusicLevel(0.4f);
    StartRoutine(AnimateCoins());
    _level->SetText("LEVEL " + std::to_string(GetScene().BuildIndex()));
}

engine::Routine WinPopUpUI::AnimateCoins() {
    _awardOwed = true;
    _ticks.Begin();
    int coins = 0;
    int i = 0;
    for (;;) {
        coins += kStep;
        _coinsText->SetText(std::to_string(coins));
        _ticks.Step(static_cast<float>(i) / static_cast<float>(kSteps - 1));
        co_await engine::WaitSeconds{kPause};
        i += 1;
        if (i == kSteps) {
            PayAward();
            co_return;
        }
    }
}

// The award is the whole count-up's, whenever it is paid: the label may still be on its way.
void WinPopUpUI::PayAward() {
    if (!_awardOwed) return;
    _awardOwed = false;
    _ticks.Finish();
    _signalBus->Fire(OnRefreshCoins{static_cast<float>(kStep * kSteps)});
}

void WinPopUpUI::OnPressButton() {
    engine::Sound::Play("button");
    PayAward();
    _sceneProgression->LoadNextScene(true);
}
