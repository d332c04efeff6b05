/*
 * Decides once, on the first frame, whether a daily reward is on offer, and pays it when the
 * player collects. OnFirstFrame compares the current day with the last collected one and sets _day
 * and _reward only when there is something to pay. OnCollect then starts CountUp, and both the
 * finished count and a second tap end in Pay. The _counting and _paid flags keep these two ways
 * from paying twice.
 */
#include "game/rewards/DailyRewardUI.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/platform/Prefs.h"
#include "game/rewards/GameSave.h"
#include "game/rewards/PayCoins.h"
#include "game/rewards/RewardClock.h"
#include "template/bonus/DailyDetector.h"
#include "template/bonus/DailyRewardService.h"
#include "template/signal/SignalBus.h"
#include "template/time_services/DateTime.h"

using Template::Scripts::Bonus::DailyDetector;
using Template::Scripts::Bonus::DailyRewardService;
using Template::Scripts::TimeServices::DateTime;

const engine::ClassDesc& DailyRewardUI::Desc() {
    static const engine::ClassDesc desc = engine::ClassDesc::Of<DailyRewardUI, Template::Scripts::DI::InjectedMono>("DailyRewardUI")
                                              .Slot("_save", &DailyRewardUI::_save, Template::Scripts::DI::In)
                                              .Field("_daily", &DailyRewardUI::_daily)
                                              .Field("_view", &DailyRewardUI::_view)
                                              .Field("_cells", &DailyRewardUI::_cells)
                                              .Field("_cellAmounts", &DailyRewardUI::_cellAmounts)
                                              .Field("_amount", &DailyRewardUI::_amount);
    return desc;
}

namespace {

constexpr engine::Color kPast{0.78f, 0.93f, 0.8f, 1};
constexpr engine::Color kToday{1.0f, 0.6f, 0.2f, 1};
constexpr engine::Color kLater{0.9f, 0.91f, 0.95f, 1};

}  // namespace

void DailyRewardUI::OnFirstFrame() {
    // Hidden first, so that the early returns below leave no panel on screen.
    _view->SetActive(false);
    if (!_save) {
        engine::Log::Error("DailyRewardUI on \"" + Owner().Name() + "\" has no GameSave in its scene");
        return;
    }
    auto& store = _save->Store();
    // One moment serves all the day calculations, so midnight passing meanwhile cannot split them.
    const DateTime now = DateTime::Now(RewardClock::Current());
    DailyRewardService service(store, GameSave::kDailyId, *_daily);
    int day = DailyDetector(store, GameSave::kDailyId).GetCurrentDay(now);
    int collected = engine::Prefs::GetInt(kCollected, 0);
    const int lastDay = static_cast<int>(_daily->Rewards.size());
    if (day > lastDay) {
        // The row is over: it begins again, today its day 1. The preferences first, so that a kill
        // between the two writes begins it once more rather than leaving a new row with an old day
        // collected.
        engine::Prefs::SetInt(kCollected, 0);
        service.GotReward(now.AddSeconds(-86'400));
        day = DailyDetector(store, GameSave::kDailyId).GetCurrentDay(now);
        collected = 0;
    }
    // With day 5 and 2 collected, day 5 is offered and the missed days 3 and 4 are passed over.
    if (day <= collected) return;  // collected today, or a clock set back
    float gold = 0;
    for (const auto& reward : service.GetRewards(now)) gold += static_cast<float>(reward.Gold);
    // Only gold counts here: rewards without it leave _day at -1, so OnCollect does nothing.
    if (gold <= 0) return;
    _day = day;
    _reward = gold;
    ShowRow();
    _amount->SetText(std::to_string(static_cast<long long>(_reward)));
    _view->SetActive(true);
}

void DailyRewardUI::ShowRow() {
    for (std::size_t i = 0; i < _cells.size(); ++i) {
        const int d = static_cast<int>(i) + 1;
        // With _day 3 the first two cells get the past colour, collected or not, the third is
        // today and the rest are later.
        if (_cells[i]) _cells[i]->Color = d < _day ? kPast : d == _day ? kToday : kLater;
        if (i < _cellAmounts.size() && _cellAmounts[i] && i < _daily->Rewards.size())
            _cellAmounts[i]->SetText(std::to_string(_daily->Rewards[i].Gold));
    }
}

void DailyRewardUI::OnCollect() {
    if (_day < 0 || _paid) return;
    if (_counting) {
        Pay();  // a tap during the count-up pays what it was counting to
        return;
    }
    StartRoutine(CountUp());
}

engine::Routine DailyRewardUI::CountUp() {
    _counting = true;
    _ticks.Begin();
    for (int i = 1; i <= kSteps; ++i) {
        // A reward of 120 shows 2 (2.4 cut off) at step 1, 60 at step 25 and the full 120 at step
        // 50.
        _amount->SetText(std::to_string(static_cast<long long>(_reward * static_cast<float>(i) / kSteps)));
        // Runs from 0 on the first step to 49/49 = 1 on the last, so kSteps must stay above 1.
        _ticks.Step(static_cast<float>(i - 1) / static_cast<float>(kSteps - 1));
        co_await engine::WaitFrame{};
        // A tap may have paid during the wait; going on would step the ticks after their Finish.
        if (_paid) co_return;
    }
    Pay();
}

void DailyRewardUI::Pay() {
    if (_paid) return;
    // Set before paying, so a later call stops at the check above.
    _paid = true;
    _counting = false;
    _ticks.Finish();
    PayCoins(_reward, {{kCollected, _day}}, _signalBus.Get());
    _view->SetActive(false);
}
