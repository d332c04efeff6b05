#include "template/utils/settings/SettingsHandler.h"

#include "engine/audio/Audio.h"
#include "engine/input/Input.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/SystemBrowser.h"
#include "template/utils/settings/UiHelper.h"

namespace Template::Scripts::Utils {

const engine::ClassDesc& SettingsHandler::Desc() {
    static const engine::ClassDesc desc = engine::ClassDesc::Of<SettingsHandler, engine::Component>("SettingsHandler")
                                              .Field("_url", &SettingsHandler::_url)
                                              .Field("_view", &SettingsHandler::_view)
                                              .Field("_hapticOn", &SettingsHandler::_hapticOn)
                                              .Field("_hapticOff", &SettingsHandler::_hapticOff)
                                              .Field("_soundOn", &SettingsHandler::_soundOn)
                                              .Field("_soundOff", &SettingsHandler::_soundOff);
    return desc;
}

bool SettingsHandler::IsHaptic() { return engine::Prefs::GetInt(HapticId, 0) != 0; }
void SettingsHandler::SetIsHaptic(bool value) { engine::Prefs::SetInt(HapticId, value ? 1 : 0); }

bool SettingsHandler::IsSound() { return engine::Prefs::GetInt(SoundId, 1) != 0; }
void SettingsHandler::SetIsSound(bool value) {
    engine::Prefs::SetInt(SoundId, value ? 1 : 0);
    ApplySound();
}
void SettingsHandler::ApplySound() { engine::Sound::SetMuted(!IsSound()); }

void SettingsHandler::OnCreation() {
    CloseView();
    UpdateView();
}

void SettingsHandler::OnLateFrame() {
    if (!_isOpen || !engine::Input::PointerReleased()) return;
    if (!UiHelper::IsOnUi()) CloseView();
    UpdateView();
}

void SettingsHandler::OpenView() {
    if (_isOpen) {
        CloseView();
        return;
    }
    _view->SetActive(true);
    _isOpen = true;
    engine::Sound::Play("button");
}

void SettingsHandler::CloseView() {
    _view->SetActive(false);
    _isOpen = false;
}

void SettingsHandler::UpdateView() {
    const bool on = IsHaptic();
    _hapticOn->SetActive(on);
    _hapticOff->SetActive(!on);
    const bool sound = IsSound();
    if (_soundOn) _soundOn->SetActive(sound);
    if (_soundOff) _soundOff->SetActive(!sound);
}

void SettingsHandler::OnEnableHaptic() {
    SetIsHaptic(true);
    engine::Sound::Play("button");
}
void SettingsHandler::OnDisableHaptic() {
    SetIsHaptic(false);
    engine::Sound::Play("button");
}
void SettingsHandler::OnEnableSound() {
    SetIsSound(true);
    engine::Sound::Play("button");  // heard: the switch's own answer
}
void SettingsHandler::OnDisableSound() { SetIsSound(false); }

void SettingsHandler::OpenPrivacyPolicy() { (void)engine::SystemBrowser::Open(_url); }

}  // namespace Template::Scripts::Utils
