#pragma once
// Draws a UiProgressData: the bar's width is its measured full width × ProgressProc (its height
// kept), the labels show the two level numbers.
//
//   OnCreation    measures _totalBarLength, the bar's width (right edge minus left edge)
//   UpdateData    sets the bar's size and both labels

#include "engine/core/Component.h"
#include "engine/core/ClassDesc.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiRect.h"
#include "template/ui/progress/UiProgressData.h"

namespace Template::Scripts::UI::Progress {

class UiProgressViewBar : public engine::Component {
public:
    static const engine::ClassDesc& Desc();
    const engine::ClassDesc& GetDesc() const override { return Desc(); }

    void OnCreation() override;
    void UpdateData(UiProgressData data);

    [[nodiscard]] float TotalBarLength() const noexcept { return _totalBarLength; }

    engine::Ref<engine::Label> _currentLevelText;
    engine::Ref<engine::Label> _nextLevelText;
    engine::Ref<engine::UiRect> _bar;

private:
    float _totalBarLength = 0;
};

}  // namespace Template::Scripts::UI::Progress
