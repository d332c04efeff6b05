/*
 * Keeps two running totals, the crowd count and the bar's value, and moves both from the same
 * signal. OnFirstFrame must take the level's record first, because ShowCount and OnSliderUpdate
 * read the goal from it.
 */
#include "game/ui/SliderUIController.h"

#include <string>

#include "engine/core/Log.h"
#include "game/config/ConfigsHandler.h"
#include "template/signal/SignalBus.h"

const engine::ClassDesc& SliderUIController::Desc() {
    static const engine::ClassDesc desc =
        engine::ClassDesc::Of<SliderUIController, Template::Scripts::DI::InjectedMono>("SliderUIController")
            .Slot("_configsHandler", &SliderUIController::_configsHandler, Template::Scripts::DI::In)
            .Field("_slider", &SliderUIController::_slider)
            .Field("_crowdNumber", &SliderUIController::_crowdNumber);
    return desc;
}

void SliderUIController::OnFirstFrame() {
    _levelConfig = _configsHandler->LevelConfig();
    _slider->SetValue(_sliderValue);
    ShowCount();
    _signalBus->Sub<OnSliderRefresh>(this, &SliderUIController::OnSliderUpdate);
}

void SliderUIController::ShowCount() {
    _crowdNumber->SetText(std::to_string(_crowdNum) + "/" + std::to_string(_levelConfig->NumberOfCharactersToRecruit));
}

void SliderUIController::OnSliderUpdate(OnSliderRefresh refresh) {
    _crowdNum += refresh.Multiplier;
    ShowCount();
    const int goal = _levelConfig->NumberOfCharactersToRecruit;
    // A goal of 0 would make the bar's step infinite; the count still shows.
    if (goal == 0) {
        engine::Log::Error("SliderUIController: LevelConfig.NumberOfCharactersToRecruit is 0, the slider cannot move");
        return;
    }
    // With a goal of 20, a Multiplier of +1 adds 0.05; the casts avoid integer division, which
    // would give 0. The sum is not clamped here, so a loss below zero is still owed by the next
    // recruit, keeping bar and count in step.
    _sliderValue += (1.0f / static_cast<float>(goal)) * static_cast<float>(refresh.Multiplier);
    _slider->SetValue(_sliderValue);
}
