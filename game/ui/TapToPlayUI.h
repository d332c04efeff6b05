#pragma once
// The start screen: shows the level number and holds the level still (time scale 0) until the
// player taps, once per launch. The start-screen flag lives in the preferences store under "Game":
// absent or 1, the level waits for the tap; 0, play is under way and levels start at once; the
// quit of the application stores 1 again.
//
//   OnFirstFrame        the start screen's decision
//   OnButtonDown        bound to the tap button: unfreezes, stores 0, swaps the canvases
//   OnApplicationQuit   stores 1

#include <string>

#include "engine/core/Component.h"
#include "engine/core/ClassDesc.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"

class TapToPlayUI : public engine::Component {
public:
    static const engine::ClassDesc& Desc();
    const engine::ClassDesc& GetDesc() const override { return Desc(); }

    void OnFirstFrame() override;
    void OnButtonDown();
    void OnApplicationQuit() override;

    std::string _gameIsOnString = "Game";
    engine::Ref<engine::Label> _levelValue;
    engine::Ref<engine::Button> _tapToPlayBtn;
    engine::Ref<engine::Canvas> _coinsCanvas;
    engine::Ref<engine::Canvas> _slider;
};
