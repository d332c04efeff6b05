// The settings panel: toggled by its button, closed by a release outside every UI element (and
// only then), the haptics switch kept in the preferences store, and the privacy address opened
// only when it is a plain web address. With a backdrop, taps stop at it and one on it closes.
#include "engine/audio/Audio.h"
#include "engine/core/Time.h"
#include "engine/platform/SystemBrowser.h"
#include "engine/platform/Vibration.h"
#include "engine/ui/UiOperations.h"
#include "tests/screens/ScreensFixture.h"
#include "template/FrameworkComponents.h"
#include "template/utils/settings/HapticHandler.h"
#include "template/utils/settings/SettingsHandler.h"
#include "template/utils/settings/UiHelper.h"

using namespace screens_test;
using Template::Scripts::Utils::SettingsHandler;

namespace {

class Settings : public ScreensTest {
protected:
    void Build() {
        f.Build({testing_support::CodeScene("settings", [this](engine::Scene& s) {
            engine::SceneObject* behind = nullptr;
            if (withBackdrop) {
                behind = &s.CreateObject("Behind");
                behind->AddComponent<engine::Canvas>();
            }
            auto& canvas = s.CreateObject("SettingsCanvas");
            canvas.AddComponent<engine::Canvas>();
            engine::SceneObject* backdrop = withBackdrop ? &Rect(s, &canvas, "Backdrop", {0, 0}, {1080, 1920}) : nullptr;
            if (backdrop) backdrop->AddComponent<engine::Image>();
            auto& view = Rect(s, &canvas, "Panel", {0, 0}, {600, 600});
            view.AddComponent<engine::Image>();
            auto& on = Rect(s, &view, "HapticOn", {0, 100}, {400, 100});
            auto& off = Rect(s, &view, "HapticOff", {0, 100}, {400, 100});
            auto& soundOn = Rect(s, &view, "SoundOn", {0, 230}, {400, 100});
            auto& soundOff = Rect(s, &view, "SoundOff", {0, 230}, {400, 100});
            // An element of another canvas, outside the panel.
            auto& hud = s.CreateObject("Hud");
            hud.AddComponent<engine::Canvas>();
            Rect(s, &hud, "CoinBar", {400, 800}, {200, 100}).AddComponent<engine::Image>();
            handler = std::make_shared<SettingsHandler>();
            handler->_view = view.Self();
            if (backdrop) handler->_backdrop = backdrop->Self();
            handler->_hapticOn = on.Self();
            handler->_hapticOff = off.Self();
            handler->_soundOn = soundOn.Self();
            handler->_soundOff = soundOff.Self();
            handler->_url = url;
            canvas.Attach(handler);
            openButton = AddButton(s, &canvas, "SettingsButton", {-400, 800}, {150, 150}, engine::Ref<SettingsHandler>(handler), "SettingsHandler.OpenView");
            AddButton(s, &on, "Disable", {0, 0}, {400, 100}, engine::Ref<SettingsHandler>(handler), "SettingsHandler.OnDisableHaptic");
            AddButton(s, &off, "Enable", {0, 0}, {400, 100}, engine::Ref<SettingsHandler>(handler), "SettingsHandler.OnEnableHaptic");
            AddButton(s, &soundOn, "Mute", {0, 0}, {400, 100}, engine::Ref<SettingsHandler>(handler), "SettingsHandler.OnDisableSound");
            AddButton(s, &soundOff, "Unmute", {0, 0}, {400, 100}, engine::Ref<SettingsHandler>(handler), "SettingsHandler.OnEnableSound");
            AddButton(s, &view, "Privacy", {0, -200}, {400, 100}, engine::Ref<SettingsHandler>(handler), "SettingsHandler.OpenPrivacyPolicy");
            // A button of the screen under the panel, where kOutside is.
            if (behind) AddButton(s, behind, "Under", {0, -760}, {400, 200}, engine::Ref<SettingsHandler>(handler), "SettingsHandler.OnEnableHaptic");
        })});
        f.Load(0);
    }
    bool Shown(const engine::Ref<engine::SceneObject>& o) { return o->ActiveSelf(); }

    std::shared_ptr<SettingsHandler> handler;
    engine::Ref<engine::Button> openButton;
    bool withBackdrop = false;
    std::string url = "https://www.example.com/privacy-policy";
    static constexpr engine::Vec2 kSettingsButton{140, 1760}, kToggle{540, 1060}, kPrivacy{540, 760}, kPanel{540, 900},
        kCoinBar{940, 1760}, kOutside{540, 200}, kSoundToggle{540, 1190};
};

TEST_F(Settings, FirstLaunchShowsHapticsOffAndAClosedPanel) {
    Build();
    EXPECT_FALSE(SettingsHandler::IsHaptic());
    EXPECT_FALSE(engine::Prefs::HasKey("Haptic"));
    EXPECT_FALSE(handler->IsOpen());
    EXPECT_FALSE(Shown(handler->_view));
    EXPECT_TRUE(Shown(handler->_hapticOff));
    EXPECT_FALSE(Shown(handler->_hapticOn));
}

TEST_F(Settings, AReleaseOutsideEveryUiElementClosesTheOpenPanel) {
    Build();
    Tap(kSettingsButton);
    ASSERT_TRUE(handler->IsOpen());
    Tap(kPanel);  // inside the panel
    EXPECT_TRUE(handler->IsOpen());
    Tap(kCoinBar);  // on another canvas's element, outside the panel
    EXPECT_TRUE(handler->IsOpen());
    Tap(kOutside);
    EXPECT_FALSE(handler->IsOpen());
    EXPECT_FALSE(Shown(handler->_view));
    // The settings button on an open panel closes it.
    Tap(kSettingsButton);
    Tap(kSettingsButton);
    EXPECT_FALSE(handler->IsOpen());
}

TEST_F(Settings, ABackdropTakesTheTapsMeantForTheScreenUnderItAndATapOnItCloses) {
    withBackdrop = true;
    Build();
    EXPECT_FALSE(Shown(handler->_backdrop)) << "shown with the panel only";
    Tap(kSettingsButton);
    ASSERT_TRUE(handler->IsOpen());
    EXPECT_TRUE(Shown(handler->_backdrop));
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0) << "play stands still while the panel is open";
    Tap(kPanel);
    EXPECT_TRUE(handler->IsOpen()) << "the panel lies over the backdrop";
    Tap(kOutside);  // on the backdrop, over the button under it
    EXPECT_FALSE(handler->IsOpen());
    EXPECT_FALSE(Shown(handler->_backdrop));
    EXPECT_FALSE(SettingsHandler::IsHaptic()) << "the button under the backdrop was not reached";
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1);
    Tap(kOutside);
    EXPECT_TRUE(SettingsHandler::IsHaptic()) << "with the panel closed the button under it is reached";
}

TEST_F(Settings, TheHapticsSwitchPersistsAndItsIconFollowsOnTheSameRelease) {
    Build();
    Tap(kSettingsButton);
    Tap(kToggle);  // "off" is shown: enables
    EXPECT_TRUE(SettingsHandler::IsHaptic());
    EXPECT_EQ(engine::Prefs::GetInt("Haptic", -1), 1);
    EXPECT_TRUE(Shown(handler->_hapticOn));
    EXPECT_FALSE(Shown(handler->_hapticOff));
    const int pulses = engine::Vibration::Pulses();
    Template::Scripts::Utils::HapticHandler::SmallHaptic();
    EXPECT_EQ(engine::Vibration::Pulses(), pulses + 1);
    Tap(kToggle);  // "on" is shown: disables
    EXPECT_EQ(engine::Prefs::GetInt("Haptic", -1), 0);
    EXPECT_TRUE(Shown(handler->_hapticOff));
    Template::Scripts::Utils::HapticHandler::SmallHaptic();
    EXPECT_EQ(engine::Vibration::Pulses(), pulses + 1) << "haptics off: no pulse";
    // While closed, releases are not looked at and the icons are not refreshed.
    Tap(kOutside);
    engine::Prefs::SetInt("Haptic", 5);
    Tap(kOutside);
    EXPECT_TRUE(Shown(handler->_hapticOff));
    EXPECT_TRUE(SettingsHandler::IsHaptic()) << "any value but 0 is on";
}

TEST_F(Settings, TheSoundSwitchIsOnAtFirstAndMutesAndUnmutesAtOnce) {
    Build();
    engine::Audio& audio = *engine::Audio::Current();
    EXPECT_TRUE(SettingsHandler::IsSound()) << "no \"Sound\" key: sound is on";
    EXPECT_TRUE(Shown(handler->_soundOn));
    EXPECT_FALSE(Shown(handler->_soundOff));
    EXPECT_FALSE(audio.Muted());
    Tap(kSettingsButton);
    Tap(kSoundToggle);  // "on" is shown: switches off
    EXPECT_EQ(engine::Prefs::GetInt("Sound", -1), 0);
    EXPECT_TRUE(audio.Muted()) << "applied at once, not at the next start";
    EXPECT_TRUE(Shown(handler->_soundOff));
    EXPECT_FALSE(Shown(handler->_soundOn));
    EXPECT_FALSE(SettingsHandler::IsHaptic()) << "the haptics switch is its own";
    Tap(kSoundToggle);
    EXPECT_EQ(engine::Prefs::GetInt("Sound", -1), 1);
    EXPECT_FALSE(audio.Muted());
    EXPECT_TRUE(Shown(handler->_soundOn));
}

TEST_F(Settings, ThePrivacyButtonOpensTheAuthoredAddress) {
    std::vector<std::string> opened;
    engine::SystemBrowser::SetOpener([&](const std::string& u) {
        opened.push_back(u);
        return true;
    });
    Build();
    Tap(kSettingsButton);
    Tap(kPrivacy);
    engine::SystemBrowser::SetOpener({});
    EXPECT_EQ(opened, std::vector<std::string>{url});
    EXPECT_TRUE(handler->IsOpen()) << "a release on the panel leaves it open";
}

TEST_F(Settings, AnAuthoredAddressThatIsNoPlainWebAddressIsRefused) {
    std::vector<std::string> opened;
    engine::SystemBrowser::SetOpener([&](const std::string& u) {
        opened.push_back(u);
        return true;
    });
    url = "javascript:alert(1)";
    Build();
    Tap(kSettingsButton);
    Tap(kPrivacy);
    engine::SystemBrowser::SetOpener({});
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(logs.Contains(engine::LogLevel::Warning, "refused to open \"javascript:alert(1)\""));
}

TEST(SystemBrowserAddress, OnlyPlainHttpAndHttpsAddressesAreOpened) {
    const std::pair<const char*, bool> cases[] = {
        {"https://www.example.com/privacy-policy", true},
        {"http://example.com", true},
        {"HTTPS://Example.com/a?b=c#d", true},
        {"https://example.com/caf%C3%A9", true},
        {"https://[::1]:8080/x", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"data:text/html,hi", false},
        {"ftp://example.com", false},
        {"https://example.com/a b", false},
        {"https://example.com/;rm -rf ~", false},
        {"https://example.com/$(reboot)", false},
        {"https://example.com/`id`", false},
        {"https://example.com/a|b", false},
        {"https://example.com/a&b", false},
        {"https://example.com/\"x\"", false},
        {"https://example.com/'x'", false},
        {"https://example.com/\nx", false},
        {"https://example.com/%zz", false},
        {"https://example.com/\xC3\xA9", false},
        {"https://", false},
        {"https:///path", false},
        {"https://--help", false},
        {"", false},
        {"example.com", false},
        // Pages served beside the game's own page.
        {"privacy.html", true},
        {"help/privacy.html#stored", true},
        {"privacy.html?lang=en", true},
        {"/privacy.html", false},
        {"//example.com/privacy.html", false},
        {"../privacy.html", false},
        {"a/../../privacy.html", false},
        {"-privacy.html", false},
        {"privacy.htm", false},
        {"javascript:x.html", false},
        {"privacy .html", false},
    };
    for (const auto& [url, ok] : cases) EXPECT_EQ(engine::SystemBrowser::CheckWebAddress(url).empty(), ok) << url;
    EXPECT_FALSE(engine::SystemBrowser::CheckWebAddress(std::string(3000, 'a').insert(0, "https://")).empty());
}

}  // namespace
