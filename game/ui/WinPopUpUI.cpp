#include "game/ui/WinPopUpUI.h"

#include <algorithm>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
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
    const double start = engine::Time::Now();
    int shown = 0;
    for (;;) {
        // The steps the clock has reached (the first at once), however many frames that took; the
        // slack keeps a sum of frame steps that should land on a step's time from falling short.
        const double reached = (engine::Time::Now() - start) / kStepSeconds + 1e-3;
        const int step = std::min(kSteps, 1 + static_cast<int>(reached));
        if (step > shown) {
            shown = step;
            _coinsText->SetText(std::to_string(step * kStep));
            _ticks.Step(static_cast<float>(step - 1) / static_cast<float>(kSteps - 1));
        }
        if (reached >= kSteps) {
            PayAward();
            co_return;
        }
        co_await engine::WaitFrame{};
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
