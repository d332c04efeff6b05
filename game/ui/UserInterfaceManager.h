#pragma once
// Hides the result screen from the level's first frame and shows it on OnWin, hiding the crowd
// slider's canvas then (when the level has one): the coin counter the award flies into stands
// where the slider's track begins, and the count under the result's dim says nothing more.

#include "engine/core/ClassDesc.h"
#include "engine/ui/Canvas.h"
#include "game/camera/OnWin.h"
#include "template/di/InjectedMono.h"

class UserInterfaceManager : public Template::Scripts::DI::InjectedMono {
public:
    static const engine::ClassDesc& Desc();
    const engine::ClassDesc& GetDesc() const override { return Desc(); }

    void OnFirstFrame() override;
    void EnablePopUpOnWin(OnWin win);

    engine::Ref<engine::Canvas> _winPopUp;
    engine::Ref<engine::Canvas> _slider;  // optional
};
