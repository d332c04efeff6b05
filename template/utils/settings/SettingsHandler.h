#pragma once
// The settings panel: opened and closed by the settings button, switches haptics on and off (the
// integer "Haptic" in the preferences store: any value but 0 is on, absent is off), opens the
// privacy policy in the system browser, and closes itself when a pointer release lands outside
// every UI element or on its backdrop (an optional dim shown with the panel, over the whole level,
// which keeps taps off whatever lies under it). Beside the haptics switch sits the sound switch (the integer "Sound": any value
// but 0 is on, absent is on): music and effects follow it at once, and from the start of a run.
// While the panel is open play stands still (the time scale is 0); closing it puts back the scale
// it had, so the level goes on where it stood and a start screen stays held.
//
//   OnCreation        closes the panel and shows the haptics icon that fits
//   OnLateFrame       the outside-tap check, only while open and only on a release
//   OpenView          bound to the settings button: toggles the panel (opening it pauses play)
//   CloseView         closes it and lets play go on
//   UpdateView        shows _hapticOn or _hapticOff after IsHaptic, _soundOn or _soundOff after IsSound
//   OnEnableHaptic / OnDisableHaptic   bound to the panel's two haptics buttons
//   OpenPrivacyPolicy bound to the privacy button: opens _url (only http and https addresses)
//   IsHaptic / SetIsHaptic   the stored switch
//   OnEnableSound / OnDisableSound   bound to the panel's two sound buttons
//   IsSound / SetIsSound     the stored sound switch; setting it mutes or unmutes the audio at once
//   ApplySound               mutes the audio after the stored switch (at start-up)
//   SoundId           "Sound"
//   HapticId          "Haptic"

#include <string>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/core/ClassDesc.h"

namespace Template::Scripts::Utils {

class SettingsHandler : public engine::Component {
public:
    static const engine::ClassDesc& Desc();
    const engine::ClassDesc& GetDesc() const override { return Desc(); }

    static inline const std::string HapticId = "Haptic";
    [[nodiscard]] static bool IsHaptic();
    static void SetIsHaptic(bool value);
    static inline const std::string SoundId = "Sound";
    [[nodiscard]] static bool IsSound();
    static void SetIsSound(bool value);
    static void ApplySound();

    void OnCreation() override;
    void OnLateFrame() override;
    void OnDestruction() override;
    void OpenView();
    void CloseView();
    void UpdateView();
    void OnEnableHaptic();
    void OnDisableHaptic();
    void OnEnableSound();
    void OnDisableSound();
    void OpenPrivacyPolicy();

    [[nodiscard]] bool IsOpen() const noexcept { return _isOpen; }

    std::string _url;
    engine::Ref<engine::SceneObject> _view;
    engine::Ref<engine::SceneObject> _backdrop;  // optional
    engine::Ref<engine::SceneObject> _hapticOn;
    engine::Ref<engine::SceneObject> _hapticOff;
    engine::Ref<engine::SceneObject> _soundOn;   // optional: a panel without them has no sound switch
    engine::Ref<engine::SceneObject> _soundOff;

private:
    bool _isOpen = false;
    float _timeScaleBefore = 1;
};

}  // namespace Template::Scripts::Utils
