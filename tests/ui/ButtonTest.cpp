// Buttons bound by name to a component's operation: a tap calls it once, a gesture that a button
// takes is reported as taken (so game steering ignores it), and bad bindings are reported.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/ClassDesc.h"
#include "engine/core/FramePhases.h"
#include "engine/ui/InstallUi.h"
#include "engine/ui/UiEvents.h"
#include "engine/ui/UiOperations.h"
#include "tests/ui/UiFixture.h"

using testing_support::CodeScene;
using testing_support::SceneFixture;

namespace {

class TapCounter : public engine::Component {
public:
    static const engine::ClassDesc& Desc() {
        static const engine::ClassDesc d = engine::ClassDesc::Of<TapCounter, engine::Component>("TapCounter");
        return d;
    }
    const engine::ClassDesc& GetDesc() const override { return Desc(); }
    void OnTap() { ++taps; }
    int taps = 0;
};

class ButtonTap : public ::testing::Test {
protected:
    ButtonTap() {
        engine::UiOperations::Add<TapCounter>(f.Runtime().Registry(), "OnTap", &TapCounter::OnTap);
        f.Build({CodeScene("ui", [this](engine::Scene& s) {
            auto& c = s.CreateObject("Canvas");
            c.AddComponent<engine::Canvas>();
            counter = s.CreateObject("Counter").AddComponent<TapCounter>();
            auto& b = ui_test::AddImage(s, &c, "Button", {0, 0}, {400, 200});
            button = b.AddComponent<engine::Button>();
            button->Target = counter;
            button->Operation = operation;
            ui_test::AddImage(s, &b, "Icon", {0, 0}, {50, 50});  // a press on a child reaches the button
        })});
        f.Runtime().GetScreen().Set(1080, 1920);
    }
    bool Taken() { return engine::UiPointer::Taken(f.Scene()); }
    engine::InputState& In() { return f.Runtime().GetInput(); }

    engine::LogCapture logs;
    SceneFixture f;
    std::string operation = "TapCounter.OnTap";
    engine::Ref<TapCounter> counter;
    engine::Ref<engine::Button> button;
    static constexpr engine::Vec2 kOn{540, 960}, kOff{100, 100};
};

TEST_F(ButtonTap, ATapCallsTheOperationOnceAndIsTaken) {
    f.Load(0);
    In().PointerDown(kOn);
    f.Frames(1);
    EXPECT_TRUE(Taken());
    EXPECT_TRUE(button->Pressed());
    EXPECT_EQ(counter->taps, 0);  // a press alone is no tap
    f.Frames(3);
    EXPECT_TRUE(Taken());  // held
    In().PointerUp(kOn);
    f.Frames(1);
    EXPECT_EQ(counter->taps, 1);
    EXPECT_TRUE(Taken());  // the release frame too
    f.Frames(1);
    EXPECT_FALSE(Taken());
    EXPECT_EQ(counter->taps, 1);
}

TEST_F(ButtonTap, APressAndReleaseInOneFrameIsATap) {
    f.Load(0);
    ui_test::Tap(f.Runtime(), {540, 960});
    f.Frames(1);
    EXPECT_EQ(counter->taps, 1);
    EXPECT_TRUE(Taken());
}

TEST_F(ButtonTap, GesturesThatDoNotStartAndEndOnTheButtonCallNothing) {
    f.Load(0);
    // Pressed on it, released elsewhere: no tap, but taken all along (it began on the button).
    In().PointerDown(kOn);
    f.Frames(1);
    In().PointerMove(kOff);
    In().PointerUp(kOff);
    f.Frames(1);
    EXPECT_EQ(counter->taps, 0);
    // Pressed elsewhere, released on it: no tap and never taken, the game steers with it.
    In().PointerDown(kOff);
    f.Frames(1);
    EXPECT_FALSE(Taken());
    In().PointerMove(kOn);
    In().PointerUp(kOn);
    f.Frames(1);
    EXPECT_FALSE(Taken());
    EXPECT_EQ(counter->taps, 0);
}

TEST_F(ButtonTap, ANonInteractableOrHiddenButtonTakesNothing) {
    f.Load(0);
    button->Interactable = false;
    ui_test::Tap(f.Runtime(), kOn);
    f.Frames(1);
    EXPECT_FALSE(Taken());
    button->Interactable = true;
    button->Owner().SetActive(false);
    ui_test::Tap(f.Runtime(), kOn);
    f.Frames(1);
    EXPECT_FALSE(Taken());
    EXPECT_EQ(counter->taps, 0);
}

TEST_F(ButtonTap, AnOperationOfAnotherClassIsReportedAndNotCalled) {
    operation = "TapToPlayUI.OnTap";
    f.Load(0);
    EXPECT_TRUE(logs.Contains(engine::LogLevel::Error, "belongs to TapToPlayUI, but the target is a TapCounter"));
    ui_test::Tap(f.Runtime(), kOn);
    f.Frames(1);
    EXPECT_EQ(counter->taps, 0);
}

TEST_F(ButtonTap, AnUnknownOperationNamesWhatTheClassOffers) {
    operation = "OnTapp";
    f.Load(0);
    EXPECT_TRUE(logs.Contains(engine::LogLevel::Error, "TapCounter has no operation \"OnTapp\" (it offers: OnTap)"));
}

// Reads the counter in its own frame step, to see whether the tap came before it.
class TapWatcher : public engine::Component {
public:
    void OnFrame() override { seenInFrame = counter ? counter->taps : -1; }
    engine::Ref<TapCounter> counter;
    int seenInFrame = -1;
};

TEST(ButtonPhase, WithTheModuleInstalledATapIsDeliveredInTheInputPhaseBeforeAnyFrameStep) {
    SceneFixture f;
    engine::UiOperations::Add<TapCounter>(f.Runtime().Registry(), "OnTap", &TapCounter::OnTap);
    engine::InstallUi(f.Runtime().Phases(), f.Runtime().Registry());
    EXPECT_EQ(f.Runtime().Phases().Steps(engine::FramePhase::Input), std::vector<std::string>{"ui"});
    engine::Ref<TapWatcher> watcher;
    engine::Ref<TapCounter> counter;
    f.Build({CodeScene("ui", [&](engine::Scene& s) {
        // The watcher comes first in the scene, so its frame step runs before the canvas's.
        watcher = s.CreateObject("Watcher").AddComponent<TapWatcher>();
        counter = s.CreateObject("Counter").AddComponent<TapCounter>();
        watcher->counter = counter;
        auto& c = s.CreateObject("Canvas");
        c.AddComponent<engine::Canvas>();
        auto b = ui_test::AddImage(s, &c, "Button", {0, 0}, {400, 200}).AddComponent<engine::Button>();
        b->Target = counter;
        b->Operation = "OnTap";
    })});
    f.Load(0);
    f.Frames(1);
    ui_test::Tap(f.Runtime(), {540, 960});
    f.Frames(1);
    EXPECT_EQ(watcher->seenInFrame, 1);
    EXPECT_EQ(counter->taps, 1);
}

}  // namespace
