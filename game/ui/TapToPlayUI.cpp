/*
 * Chooses between waiting for a tap and going straight into play, from a flag in the preferences
 * store. The tap stores 0, so the next scene that runs OnFirstFrame skips the wait; quitting
 * stores 1, which brings it back.
 */
#include "game/ui/TapToPlayUI.h"

#include "engine/audio/Audio.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/platform/Prefs.h"

const engine::ClassDesc& TapToPlayUI::Desc() {
    static const engine::ClassDesc desc = engine::ClassDesc::Of<TapToPlayUI, engine::Component>("TapToPlayUI")
                                              .Field("_gameIsOnString", &TapToPlayUI::_gameIsOnString)
                                              .Field("_levelValue", &TapToPlayUI::_levelValue)
                                              .Field("_tapToPlayBtn", &TapToPlayUI::_tapToPlayBtn)
                                              .Field("_coinsCanvas", &TapToPlayUI::_coinsCanvas)
                                              .Field("_slider", &TapToPlayUI::_slider);
    return desc;
}

void TapToPlayUI::OnFirstFrame() {
    // The number shown is the scene's build index, so the scene at index 3 reads "3".
    _levelValue->SetText(std::to_string(GetScene().BuildIndex()));
    if (engine::Prefs::HasKey(_gameIsOnString)) {
        const int flag = engine::Prefs::GetInt(_gameIsOnString);
        if (flag == 0) {
            _tapToPlayBtn->Owner().SetActive(false);
            engine::Time::SetTimeScale(1);
            _coinsCanvas->Owner().SetActive(false);
            _slider->Owner().SetActive(true);
            return;
        }
        // Any other stored value leaves the canvases and time scale alone; only the level number
        // has been set.
        if (flag != 1) return;  // left exactly as authored
    }
    _slider->Owner().SetActive(false);
    _tapToPlayBtn->Owner().SetActive(true);
    // Time stays frozen until OnButtonDown sets the scale back to 1. Music is started only on this
    // path, not when play continues with a flag of 0.
    engine::Time::SetTimeScale(0);
    engine::Sound::PlayMusic("play");
    engine::Sound::SetMusicLevel(0.4f);
}

void TapToPlayUI::OnButtonDown() {
    engine::Sound::Play("button");
    engine::Time::SetTimeScale(1);
    engine::Prefs::SetInt(_gameIsOnString, 0);
    _tapToPlayBtn->Owner().SetActive(false);
    _coinsCanvas->Owner().SetActive(false);
    _slider->Owner().SetActive(true);
}

void TapToPlayUI::OnApplicationQuit() { engine::Prefs::SetInt(_gameIsOnString, 1); }
