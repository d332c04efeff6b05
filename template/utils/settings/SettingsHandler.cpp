/*
 * Runs the settings panel: static accessors read and write the switches in the preferences store,
 * and the instance shows or hides scene objects to match. The haptics and sound button handlers
 * change only the stored switch; the icons catch up when OnLateFrame calls UpdateView on a pointer
 * release while the panel is open. _isOpen and _timeScaleBefore work as a pair: the saved scale
 * counts only while the panel is open.
 */
#include "template/utils/settings/SettingsHandler.h"

#include "engine/audio/Audio.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/SystemBrowser.h"
#include "template/utils/settings/UiHelper.h"

namespace Template::Scripts::Utils {

const engine::ClassDesc& SettingsHandler::Desc() {
    static const engine::ClassDesc desc = engine::ClassDesc::Of<SettingsHandler, engine::Component>("SettingsHandler")
                                              .Field("_url", &SettingsHandler::_url)
                                              .Field("_view", &SettingsHandler::_view)
                                              .Field("_backdrop", &SettingsHandler::_backdrop)
                                              .Field("_hapticOn", &SettingsHandler::_hapticOn)
                                              .Field("_hapticOff", &SettingsHandler::_hapticOff)
                                              .Field("_soundOn", &SettingsHandler::_soundOn)
                                              .Field("_soundOff", &SettingsHandler::_soundOff);
    return desc;
}

bool SettingsHandler::IsHaptic() { return engine::Prefs::GetInt(HapticId, 0) != 0; }
void SettingsHandler::SetIsHaptic(bool value) { engine::Prefs::SetInt(HapticId, value ? 1 : 0); }

bool SettingsHandler::IsSound() { return engine::Prefs::GetInt(SoundId, 1) != 0; }
// The preference is written first because ApplySound reads it back through IsSound.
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
    // Off every element, or on the backdrop itself (nothing of the panel over it there).
    const engine::UiHit* top = nullptr;
    // The first valid hit is taken as the topmost element. The pointer refers into the list that
    // RaycastMouse reuses, so it must be used before another raycast clears it.
    for (const engine::UiHit& hit : UiHelper::RaycastMouse())
        if (hit.Valid()) {
            top = &hit;
            break;
        }
    if (!top || (_backdrop && top->object.Get() == _backdrop.Get())) CloseView();
    UpdateView();
}

void SettingsHandler::OpenView() {
    if (_isOpen) {
        CloseView();
        return;
    }
    _view->SetActive(true);
    if (_backdrop) _backdrop->SetActive(true);
    _isOpen = true;
    // Saved before the scale is set to 0. Play running at 0.5 returns to 0.5 on closing, and play
    // already held at 0 stays held.
    _timeScaleBefore = engine::Time::TimeScale();
    engine::Time::SetTimeScale(0);
    engine::Sound::Play("button");
}

void SettingsHandler::CloseView() {
    _view->SetActive(false);
    if (_backdrop) _backdrop->SetActive(false);
    // The objects are hidden even when the panel is not open, which lets OnCreation set the
    // starting state; returning here keeps such a call from touching the time scale.
    if (!_isOpen) return;
    _isOpen = false;
    // Play goes on as it was, unless something else set the time scale while the panel was open.
    if (engine::Time::TimeScale() == 0) engine::Time::SetTimeScale(_timeScaleBefore);
}

void SettingsHandler::OnDestruction() {
    // A scene left with the panel open leaves no frozen clock behind for the next one.
    if (_isOpen && engine::Time::TimeScale() == 0) engine::Time::SetTimeScale(_timeScaleBefore);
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
    // Unmutes before the click is played; in the other order the click would start while the audio
    // is still muted.
    SetIsSound(true);
    engine::Sound::Play("button");  // heard: the switch's own answer
}
// Plays no click, since the audio is already muted by then.
void SettingsHandler::OnDisableSound() { SetIsSound(false); }

void SettingsHandler::OpenPrivacyPolicy() { (void)engine::SystemBrowser::Open(_url); }

}  // namespace Template::Scripts::Utils
