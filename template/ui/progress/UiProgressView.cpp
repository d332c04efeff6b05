/*
 * Registers the scene references of the progress panel and its bar, and pushes each progress
 * record through them. The view switches the panel and passes the whole record on; the bar turns
 * it into a width and two texts. The width is scaled from a length stored once at creation, so
 * OnCreation has to come before the first UpdateData.
 */
#include "template/ui/progress/UiProgressView.h"

#include <string>

namespace Template::Scripts::UI::Progress {

const engine::ClassDesc& UiProgressView::Desc() {
    static const engine::ClassDesc desc = engine::ClassDesc::Of<UiProgressView, engine::Component>("UiProgressView")
                                              .Field("_panel", &UiProgressView::_panel)
                                              .Field("_viewBar", &UiProgressView::_viewBar);
    return desc;
}

void UiProgressView::SignalOnEvent(UiProgressData data) {
    _panel->SetActive(data.IsActiveView);
    _viewBar->UpdateData(data);
}

const engine::ClassDesc& UiProgressViewBar::Desc() {
    static const engine::ClassDesc desc = engine::ClassDesc::Of<UiProgressViewBar, engine::Component>("UiProgressViewBar")
                                              .Field("_currentLevelText", &UiProgressViewBar::_currentLevelText)
                                              .Field("_nextLevelText", &UiProgressViewBar::_nextLevelText)
                                              .Field("_bar", &UiProgressViewBar::_bar);
    return desc;
}

// Measured before any scaling: a later reading would return an already shortened bar, and until
// this runs the length is 0.
void UiProgressViewBar::OnCreation() { _totalBarLength = _bar->Width(); }

void UiProgressViewBar::UpdateData(UiProgressData data) {
    // Scales the stored length, not the current width, so repeated updates do not compound: 200 at
    // 0.25 gives 50, whatever was shown before.
    _bar->SetSize({_totalBarLength * data.ProgressProc, _bar->Size.y});
    _currentLevelText->SetText(std::to_string(data.CurrentLevel));
    _nextLevelText->SetText(std::to_string(data.NextLevel));
}

}  // namespace Template::Scripts::UI::Progress
