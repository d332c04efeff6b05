/*
 * Raises a panel after a lost finish check, then refreshes its text and place in each late frame
 * while it is up. OnFinish only switches the panel; OnLateFrame does the rest and closes it once
 * Missing() falls to 0. _shown gates that work, and _written holds the last count so the label is
 * set only on a change.
 */
#include "game/finish/FinishShortfallUI.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "game/crowd/CrowdTargetController.h"
#include "game/crowd/OnFinishLevel.h"
#include "game/finish/FinishTriggerController.h"
#include "game/ui/WorldToCanvas.h"
#include "template/signal/SignalBus.h"

const engine::ClassDesc& FinishShortfallUI::Desc() {
    static const engine::ClassDesc desc =
        engine::ClassDesc::Of<FinishShortfallUI, Template::Scripts::DI::InjectedMono>("FinishShortfallUI")
            .Field("_panel", &FinishShortfallUI::_panel)
            .Field("_label", &FinishShortfallUI::_label);
    return desc;
}

std::string FinishShortfallUI::Text(int missing) { return std::to_string(missing) + " MORE NEEDED"; }

void FinishShortfallUI::OnFirstFrame() {
    _crowd = GetScene().Find<CrowdTargetController>();
    _finish = GetScene().Find<FinishTriggerController>();
    _signalBus->Sub<OnFinishLevel>(this, &FinishShortfallUI::OnFinish);
    Show(false);
}

int FinishShortfallUI::Missing() const {
    // A crowd of 3 gives 2, and a crowd of 7 gives 0 rather than -2. Without a crowd controller
    // the result is 0, which keeps the panel hidden.
    return _crowd ? std::max(0, CrowdTargetController::kWinningCrowd - _crowd->CrowdNumber()) : 0;
}

void FinishShortfallUI::OnFinish(OnFinishLevel finishLevel) { Show(!finishLevel.Done && Missing() > 0); }

void FinishShortfallUI::Show(bool shown) {
    _shown = shown;
    if (_panel) _panel->SetActive(shown);
}

void FinishShortfallUI::OnLateFrame() {
    if (!_shown) return;
    const int missing = Missing();
    if (missing == 0) {
        Show(false);
        return;
    }
    if (_label && missing != _written) {
        _written = missing;
        _label->SetText(Text(missing));
    }
    const auto rect = _panel ? _panel->GetComponent<engine::UiRect>() : engine::Ref<engine::UiRect>();
    const auto camera = engine::Camera::Main();
    if (!rect || !camera || !_finish) return;
    // Over the line where the camera sees it, kept whole on the screen and clear of the counter at
    // the top; with the line behind the camera, high in the middle.
    const float scale = engine::UiLayout::ScaleOf(*_panel, engine::Screen::Width(), engine::Screen::Height());
    if (scale <= 0) return;
    // Dividing pixels by the scale gives canvas units: 1080 pixels at scale 0.5 are 2160 units.
    const engine::Vec2 canvas{static_cast<float>(engine::Screen::Width()) / scale,
                              static_cast<float>(engine::Screen::Height()) / scale};
    const engine::Vec3 line = _finish->GetTransform().Position();
    const auto at = WorldToCanvas(*camera, {line.x, line.y + kAboveLine, line.z}, *_panel);
    engine::Vec2 p = at ? *at : engine::Vec2{canvas.x / 2, canvas.y * 0.7f};
    const float halfW = rect->Size.x / 2, halfH = rect->Size.y / 2;
    // The inner max keeps the upper bound from dropping below the lower one, which std::clamp
    // requires. A panel 400 wide on a canvas 800 wide stays between 220 and 580.
    p.x = std::clamp(p.x, halfW + 20, std::max(halfW + 20, canvas.x - halfW - 20));
    // On a canvas 1920 high, a panel 100 high stays between 576 and 1540.
    p.y = std::clamp(p.y, canvas.y * 0.3f, std::max(canvas.y * 0.3f, canvas.y - 330 - halfH));
    rect->Position = p;
}
