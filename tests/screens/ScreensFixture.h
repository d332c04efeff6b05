#pragma once
// Level screens built in code the way the level files author them: a composition root with scene
// progression, the canvases, and the screens' components, in a build of a boot scene and two
// levels. Taps go through the runtime's input state and the UI's buttons.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiRect.h"
#include "game/GameComponents.h"
#include "game/ui/CoinBarUI.h"
#include "game/ui/TapToPlayUI.h"
#include "game/ui/UserInterfaceManager.h"
#include "game/ui/WinPopUpUI.h"
#include "support/SceneFixture.h"
#include "template/analytics/AnalyticsHandler.h"
#include "template/di/MonoDI.h"
#include "template/levels/SceneProgression.h"
#include "template/signal/SignalBus.h"

namespace screens_test {

inline engine::SceneObject& Rect(engine::Scene& s, engine::SceneObject* parent, const std::string& name, engine::Vec2 pos,
                                 engine::Vec2 size) {
    auto& o = s.CreateObject(name, parent);
    auto r = o.AddComponent<engine::UiRect>();
    r->Position = pos;
    r->Size = size;
    return o;
}

inline engine::Ref<engine::Button> AddButton(engine::Scene& s, engine::SceneObject* parent, const std::string& name,
                                             engine::Vec2 pos, engine::Vec2 size, engine::Ref<engine::Component> target,
                                             std::string op) {
    auto& o = Rect(s, parent, name, pos, size);
    o.AddComponent<engine::Image>();
    auto b = o.AddComponent<engine::Button>();
    b->Target = std::move(target);
    b->Operation = std::move(op);
    return b;
}

// What a level scene holds; refs are filled by the builder.
struct LevelScreens {
    engine::Ref<TapToPlayUI> tapToPlay;
    engine::Ref<CoinBarUI> coinBar;
    engine::Ref<UserInterfaceManager> manager;
    engine::Ref<WinPopUpUI> winPopUp;
    engine::Ref<engine::Label> levelValue, coinsValue, resultCoins, resultLevel;
    engine::Ref<engine::Button> tapButton, nextButton;
    engine::Ref<engine::Canvas> coinsCanvas, sliderCanvas, winCanvas;
};

class ScreensTest : public ::testing::Test {
protected:
    // Tap positions on a 1080 × 1920 screen: the start button covers the middle, the result button sits low.
    static constexpr engine::Vec2 kStartTap{540, 960};
    static constexpr engine::Vec2 kNextTap{540, 300};
    static constexpr engine::Vec2 kNowhere{1000, 1850};

    ScreensTest() { RegisterGameComponents(f.Runtime().Registry()); }

    void BuildLevels(bool winAuthoredActive = false) {
        auto level = [this, winAuthoredActive](engine::Scene& s) {
            auto& root = s.CreateObject("Systems");
            root.AddComponent<Template::Scripts::DI::MonoDI>();
            root.AddComponent<Template::Scripts::Levels::SceneProgression>();
            root.AddComponent<Template::Scripts::Analytics::AnalyticsHandler>();
            LevelScreens& l = screens;
            l = {};
            auto& ui = s.CreateObject("UI");
            auto& coins = s.CreateObject("CoinsCanvas");
            l.coinsCanvas = coins.AddComponent<engine::Canvas>();
            l.coinsValue = Rect(s, &coins, "CoinsValue", {300, 800}, {300, 100}).AddComponent<engine::Label>();
            auto& slider = s.CreateObject("SliderCanvas");
            l.sliderCanvas = slider.AddComponent<engine::Canvas>();
            auto& start = s.CreateObject("StartCanvas");
            start.AddComponent<engine::Canvas>()->SortOrder = 2;
            auto& win = s.CreateObject("WinCanvas");
            l.winCanvas = win.AddComponent<engine::Canvas>();
            l.winCanvas->SortOrder = 3;
            l.resultCoins = Rect(s, &win, "ResultCoins", {0, 0}, {400, 100}).AddComponent<engine::Label>();
            l.resultLevel = Rect(s, &win, "ResultLevel", {0, 300}, {400, 100}).AddComponent<engine::Label>();
            l.winPopUp = win.AddComponent<WinPopUpUI>();
            l.winPopUp->_coinsText = l.resultCoins;
            l.winPopUp->_level = l.resultLevel;
            l.nextButton = AddButton(s, &win, "NextButton", {0, 300 - 960}, {600, 180}, l.winPopUp, "WinPopUpUI.OnPressButton");
            if (!winAuthoredActive) win.SetActive(false);

            l.tapToPlay = ui.AddComponent<TapToPlayUI>();
            l.tapButton = AddButton(s, &start, "TapToPlay", {0, 0}, {1080, 1000}, l.tapToPlay, "TapToPlayUI.OnButtonDown");
            l.levelValue = Rect(s, &l.tapButton->Owner(), "LevelValue", {0, 300}, {400, 200}).AddComponent<engine::Label>();
            l.tapToPlay->_levelValue = l.levelValue;
            l.tapToPlay->_tapToPlayBtn = l.tapButton;
            l.tapToPlay->_coinsCanvas = l.coinsCanvas;
            l.tapToPlay->_slider = l.sliderCanvas;
            l.coinBar = ui.AddComponent<CoinBarUI>();
            l.coinBar->_coinsValueText = l.coinsValue;
            l.manager = ui.AddComponent<UserInterfaceManager>();
            l.manager->_winPopUp = l.winCanvas;
            l.manager->_slider = l.sliderCanvas;
        };
        f.Build({testing_support::CodeScene("boot", [](engine::Scene& s) { s.CreateObject("Boot"); }),
                 testing_support::CodeScene("level1", level), testing_support::CodeScene("level2", level)});
        f.Runtime().GetScreen().Set(1080, 1920);
    }

    void Tap(engine::Vec2 at) {
        f.Runtime().GetInput().PointerDown(at);
        f.Runtime().GetInput().PointerUp(at);
        f.Frames(1);
    }
    Template::Scripts::Signal::SignalBus& Bus() {
        auto root = f.Scene().Find<Template::Scripts::DI::MonoDI>();
        auto bus = std::dynamic_pointer_cast<Template::Scripts::Signal::SignalBus>(root->InjectionList().back().object.lock());
        EXPECT_TRUE(bus) << "the root's bus is last in its injection list";
        return *bus;
    }
    // OnRefreshCoins records seen on the bus from now on.
    std::vector<float>& WatchAwards() {
        Bus().Sub<OnRefreshCoins>(std::function<void(OnRefreshCoins)>([this](OnRefreshCoins r) { awards.push_back(r.CoinsToAdd); }));
        return awards;
    }
    [[nodiscard]] bool Active(const engine::Ref<engine::Canvas>& c) const { return c->Owner().ActiveSelf(); }
    [[nodiscard]] bool Active(const engine::Ref<engine::Button>& b) const { return b->Owner().ActiveSelf(); }

    engine::LogCapture logs;
    testing_support::SceneFixture f;
    LevelScreens screens;
    std::vector<float> awards;
};

}  // namespace screens_test
