#pragma once
// A finish crossed with too small a crowd says so, over the finish line: "N more needed", on a panel
// that follows the line on the screen (kept inside it), until the crowd is big enough or the level
// is won. The followers the crossing stopped still count toward N.
//
//   OnFinish(finishLevel)   listener of OnFinishLevel: shows the panel when Done is false, hides it
//                           when true
//   Missing()               followers still needed now (0 once the crowd is big enough)
//   Text(missing)           what the panel says
//   _panel   authored: the panel's object (a UiRect anchored bottom-left, under a canvas)
//   _label   authored: its text

#include <string>

#include "engine/core/ClassDesc.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiRect.h"
#include "template/di/InjectedMono.h"

class CrowdTargetController;
class FinishTriggerController;
struct OnFinishLevel;

class FinishShortfallUI : public Template::Scripts::DI::InjectedMono {
public:
    static const engine::ClassDesc& Desc();
    const engine::ClassDesc& GetDesc() const override { return Desc(); }

    static constexpr float kAboveLine = 7;  // units over the line's middle where the panel points

    void OnFirstFrame() override;
    void OnLateFrame() override;
    void OnFinish(OnFinishLevel finishLevel);

    [[nodiscard]] int Missing() const;
    [[nodiscard]] bool Shown() const noexcept { return _shown; }
    [[nodiscard]] static std::string Text(int missing);

    // Authored
    engine::Ref<engine::SceneObject> _panel;
    engine::Ref<engine::Label> _label;

private:
    void Show(bool shown);
    engine::Ref<CrowdTargetController> _crowd;
    engine::Ref<FinishTriggerController> _finish;
    bool _shown = false;
    int _written = -1;  // the count the label says now
};
