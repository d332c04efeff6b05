#pragma once
// The level-progress panel: one entry point that shows or hides the panel and always hands the
// data on to the bar, also while the panel is hidden.

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/core/ClassDesc.h"
#include "template/ui/progress/UiProgressViewBar.h"

namespace Template::Scripts::UI::Progress {

class UiProgressView : public engine::Component {
public:
    static const engine::ClassDesc& Desc();
    const engine::ClassDesc& GetDesc() const override { return Desc(); }

    void SignalOnEvent(UiProgressData data);

    engine::Ref<engine::SceneObject> _panel;
    engine::Ref<UiProgressViewBar> _viewBar;
};

}  // namespace Template::Scripts::UI::Progress
