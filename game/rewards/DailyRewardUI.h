#pragma once
// The daily reward: a panel over the start screen on the first start of a day, with the row of the
// record's days (the current one marked) and a button that collects the day's reward into the
// coins, counted up on the panel first.
//
// The day is the framework's day count (DailyDetector) since the row began: the first start ever
// begins it (day 0, when nothing is offered: a new player starts by playing), so the next day is
// the row's day 1. "DailyCollected" in the preferences holds the last day of the row collected
// (0: none), stored in the same write as the coins it paid. A day is offered when its count is past
// that one, so it is offered once; a clock set back gives an earlier (or negative) count, which is
// not past it, and pays nothing. Once the count runs past the row's last day (the row was finished,
// or days were missed beyond its end), the row begins again with today as its day 1 (GotReward with
// the day before as the reference).
//
//   OnFirstFrame   decides the offer; shows the panel when there is one
//   OnCollect      bound to the panel's button: counts up, then pays (a second tap pays at once),
//                  heard as the result screen's count-up is (CoinTicks)
//   OfferedDay     the day of the row on offer (1 up), or -1

#include <memory>
#include <vector>

#include "engine/core/AssetRef.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/ClassDesc.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/ui/CoinTicks.h"
#include "template/bonus/DailyRewardConfig.h"
#include "template/di/InjectedMono.h"

class GameSave;

class DailyRewardUI : public Template::Scripts::DI::InjectedMono {
public:
    static const engine::ClassDesc& Desc();
    const engine::ClassDesc& GetDesc() const override { return Desc(); }

    static constexpr const char* kCollected = "DailyCollected";
    static constexpr int kSteps = 50;  // the count-up's steps, one a frame (the start screen holds time still)

    void OnFirstFrame() override;
    void OnCollect();
    [[nodiscard]] int OfferedDay() const noexcept { return _day; }
    [[nodiscard]] bool IsShown() const { return _view && _view->ActiveSelf(); }

    engine::AssetRef<Template::Scripts::Bonus::DailyRewardConfig> _daily;  // authored: "configs/daily.json"
    engine::Ref<engine::SceneObject> _view;
    std::vector<engine::Ref<engine::Image>> _cells;       // one a day of the row, day 1 first
    std::vector<engine::Ref<engine::Label>> _cellAmounts;
    engine::Ref<engine::Label> _amount;                  // the count-up

private:
    engine::Routine CountUp();
    void Pay();
    void ShowRow();

    engine::Ref<GameSave> _save;
    int _day = -1;
    float _reward = 0;
    bool _counting = false;
    bool _paid = false;
    CoinTicks _ticks;
};
