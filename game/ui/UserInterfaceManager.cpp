/*
 * Swaps one canvas for another on a signal: the first frame hides the result canvas and then
 * subscribes, and the handler turns the slider's canvas off before the result's on.
 */
#include "game/ui/UserInterfaceManager.h"

#include "engine/core/SceneObject.h"
#include "template/signal/SignalBus.h"

const engine::ClassDesc& UserInterfaceManager::Desc() {
    static const engine::ClassDesc desc =
        engine::ClassDesc::Of<UserInterfaceManager, Template::Scripts::DI::InjectedMono>("UserInterfaceManager")
            .Field("_winPopUp", &UserInterfaceManager::_winPopUp)
            .Field("_slider", &UserInterfaceManager::_slider);
    return desc;
}

void UserInterfaceManager::OnFirstFrame() {
    // Dereferenced with no test, unlike _slider, so the scene must assign _winPopUp.
    _winPopUp->Owner().SetActive(false);
    _signalBus->Sub<OnWin>(this, &UserInterfaceManager::EnablePopUpOnWin);
}

void UserInterfaceManager::EnablePopUpOnWin(OnWin /*win*/) {
    if (_slider) _slider->Owner().SetActive(false);
    _winPopUp->Owner().SetActive(true);
}
