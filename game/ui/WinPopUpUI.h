#pragma once
// The result screen: on each activation it counts a coin award up on its label (50 steps of 10,
// the first at once, then one each kStepSeconds of scaled time: the count takes the same time at
// any frame rate, a slow frame showing every step it covered at once), heard as CoinTicks' rising
// run of ticks, then fires OnRefreshCoins with the award, heard as the chime; its button goes on
// to the next level. A press before the count-up has ended pays the award first (chime included), so a quick
// tap never loses coins the screen showed as won.
//
//   OnActivation    starts AnimateCoins, then shows "LEVEL " and the scene's build index
//   AnimateCoins    the count-up routine
//   OnPressButton   bound to the result button: pays an award still counting, then
//                   LoadNextScene(true) on the scene progression

#include "engine/core/Routine.h"
#include "engine/core/ClassDesc.h"
#include "engine/ui/Label.h"
#include "game/ui/CoinTicks.h"
#include "template/di/InjectedMono.h"

class WinPopUpUI : public Template::Scripts::DI::InjectedMono {
public:
    static const engine::ClassDesc& Desc();
    const engine::ClassDesc& GetDesc() const override { return Desc(); }

    static constexpr int kStep = 10;
    static constexpr int kSteps = 50;
    static constexpr double kStepSeconds = 1.0 / 60;  // 50 steps: 0.83 s, a step a frame at 60 Hz

    void OnActivation() override;
    engine::Routine AnimateCoins();
    void OnPressButton();

    engine::Ref<engine::Label> _coinsText;
    engine::Ref<engine::Label> _level;

private:
    void PayAward();

    bool _awardOwed = false;  // a count-up has started and its award is not paid yet
    CoinTicks _ticks;
};
