#pragma once
// The crowd progress slider: shows the running count of followers against the level's goal N
// (LevelConfig.NumberOfCharactersToRecruit) as "n/N" and moves the bar by 1/N per follower.
//
//   OnFirstFrame     takes the level's record, shows 0/N and the bar's value, subscribes
//   OnSliderUpdate   listener of OnSliderRefresh: the count and the bar move by Multiplier
//                    (the label may go below 0; the bar then shows its lowest value)

#include <memory>

#include "engine/core/ClassDesc.h"
#include "engine/ui/Label.h"
#include "engine/ui/Slider.h"
#include "game/ui/OnSliderRefresh.h"
#include "template/di/InjectedMono.h"

class ConfigsHandler;
struct LevelConfig;

class SliderUIController : public Template::Scripts::DI::InjectedMono {
public:
    static const engine::ClassDesc& Desc();
    const engine::ClassDesc& GetDesc() const override { return Desc(); }

    void OnFirstFrame() override;
    void OnSliderUpdate(OnSliderRefresh refresh);

    [[nodiscard]] int CrowdNum() const noexcept { return _crowdNum; }
    [[nodiscard]] float SliderValue() const noexcept { return _sliderValue; }

    engine::Ref<engine::Slider> _slider;
    engine::Ref<engine::Label> _crowdNumber;

private:
    void ShowCount();

    engine::Ref<ConfigsHandler> _configsHandler;
    std::shared_ptr<const LevelConfig> _levelConfig;
    int _crowdNum = 0;
    float _sliderValue = 0;
};
