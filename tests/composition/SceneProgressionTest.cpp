// Scene progression over a build list made in code: where the boot scene forwards to, what a won
// level loads and stores, and what is reported to analytics.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/platform/AnalyticsSdk.h"
#include "engine/platform/Prefs.h"
#include "support/SceneFixture.h"
#include "template/analytics/AnalyticsHandler.h"
#include "template/di/MonoDI.h"
#include "template/first_scene/FirstScene.h"
#include "template/levels/SceneProgression.h"

using namespace Template::Scripts;
using testing_support::CodeScene;
using testing_support::SceneFixture;

namespace {

// Records what the handler forwards, in order: "start 3", "finish 3".
class RecordingAnalytics final : public Analytics::IAnalytics {
public:
    // The list is borrowed, not owned, so it has to exist whenever an event is reported.
    explicit RecordingAnalytics(std::vector<std::string>* out) : _out(out) {}
    void CustomEvent(const std::string& id) override { _out->push_back("custom " + id); }
    void LevelStart(int i) override { _out->push_back("start " + std::to_string(i)); }
    // Adds the stored level at the moment of the call, which reveals whether the report comes
    // before or after progression writes it. An absent value reads as 1.
    void LevelFinish(int i) override {
        _out->push_back("finish " + std::to_string(i) + " stored " + std::to_string(engine::Prefs::GetInt("CurrentScene", 1)));
    }

private:
    std::vector<std::string>* _out;
};

// Each scene load creates a new analytics handler, so the recorder must be installed again after
// every change of scene. Load and Frames do this through the handler the scene function left in
// _pendingHandler.
class Progression : public ::testing::Test {
protected:
    // A boot scene and `levels` level scenes, each with a root, progression and analytics.
    void MakeBuild(int levels) {
        std::vector<engine::SceneSource> scenes;
        // Index 0 is the boot scene, so three levels make four scenes, and N, the number of
        // scenes, is one above the last level.
        for (int i = 0; i <= levels; ++i) {
            // The index is captured by value because the function runs when its scene is loaded,
            // after this loop has moved on.
            scenes.push_back(CodeScene(i == 0 ? "boot" : "level" + std::to_string(i), [this, i](engine::Scene& s) {
                auto& root = s.CreateObject("Systems");
                root.AddComponent<DI::MonoDI>();
                root.AddComponent<Levels::SceneProgression>();
                auto analytics = root.AddComponent<Analytics::AnalyticsHandler>();
                if (i == 0) s.CreateObject("Boot").AddComponent<FirstScene::FirstScene>();
                _pendingHandler = analytics;
            }));
        }
        f.Build(std::move(scenes));
    }
    // The recorder goes in after the load but before any frame, in time for the level start
    // reported on the first frame.
    void Load(int index) {
        f.Load(index);
        _pendingHandler->SetProvider(std::make_unique<RecordingAnalytics>(&events));
    }
    void Frames(int n) {
        // Steps one frame at a time and compares scenes, so a new handler gets its recorder before
        // its own first frame. Running all frames at once could lose that scene's start event.
        for (int i = 0; i < n; ++i) {
            const auto* before = &f.Scene();
            f.Frames(1);
            if (&f.Scene() != before) _pendingHandler->SetProvider(std::make_unique<RecordingAnalytics>(&events));
        }
    }
    Levels::SceneProgression& Progress() { return *f.Scene().Find<Levels::SceneProgression>(); }
    // No test stores -100, so a missing value cannot pass for a stored one.
    int Stored() { return engine::Prefs::GetInt("CurrentScene", -100); }

    SceneFixture f;
    std::vector<std::string> events;
    engine::Ref<Analytics::AnalyticsHandler> _pendingHandler;
};

}  // namespace

// The stored value is limited to 1 up to the last level and written back: with three levels, 9
// loads level 3 and leaves 3 stored, and -3 becomes 1.
TEST_F(Progression, BootForwardsToTheClampedStoredLevel) {
    struct Case {
        const char* name;
        std::optional<int> stored;
        int loaded;
        int storedAfter;
    };
    // Three levels: N = 4.
    const Case cases[] = {{"absent", std::nullopt, 1, 1}, {"zero", 0, 1, 1},   {"negative", -3, 1, 1},
                          {"level 2", 2, 2, 2},          {"N", 4, 3, 3},       {"N + 5", 9, 3, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes what the previous case stored; without it the absent case would not be absent if
        // the cases were reordered.
        engine::Prefs::DeleteAll();
        if (c.stored) engine::Prefs::SetInt("CurrentScene", *c.stored);
        MakeBuild(3);
        Load(0);
        Frames(2);
        EXPECT_EQ(f.Scene().BuildIndex(), 0);  // two frames in the boot scene first
        Frames(1);
        EXPECT_EQ(f.Scene().BuildIndex(), c.loaded);
        EXPECT_EQ(Stored(), c.storedAfter);
        EXPECT_EQ(engine::Time::TargetFrameRate(), 60);
    }
}

TEST_F(Progression, LevelStartIsReportedOnTheFirstFrameOfEveryLevelButNotInBoot) {
    MakeBuild(2);
    engine::Prefs::SetInt("CurrentScene", 2);
    Load(0);
    Frames(1);
    EXPECT_TRUE(events.empty());
    // Two of these frames complete the boot scene's three, and the last is the first frame of
    // level 2.
    Frames(3);
    EXPECT_EQ(events, (std::vector<std::string>{"start 2"}));
}

TEST_F(Progression, WinningGoesToTheNextLevelThenWrapsIntoRandomReplays) {
    MakeBuild(3);  // N = 4
    Load(1);
    Frames(1);
    Progress().LoadNextScene(true);
    // LoadNextScene only requests the change; the new scene is in place after the next frame.
    Frames(1);
    EXPECT_EQ(f.Scene().BuildIndex(), 2);
    EXPECT_EQ(Stored(), 2);
    Frames(1);
    Progress().LoadNextScene(true);
    // One frame changes the scene and the second lets the new level report its start.
    Frames(2);
    Progress().LoadNextScene(true);  // the last level: stores N, then replays at random
    Frames(2);
    EXPECT_EQ(Stored(), 4);
    std::set<int> replayed;
    // If the three levels are equally likely and drawn independently, 40 draws miss one of them
    // with a chance of about 3 * (2/3)^40, less than one in a million.
    for (int i = 0; i < 40; ++i) {
        replayed.insert(f.Scene().BuildIndex());
        Progress().LoadNextScene(true);
        Frames(2);
        EXPECT_EQ(Stored(), 4);
    }
    EXPECT_EQ(replayed, (std::set<int>{1, 2, 3}));  // every level, never the boot scene
    // LevelFinish reports the stored value before it changes; replays report N.
    EXPECT_EQ(events[1], "finish 1 stored 1");
    EXPECT_EQ(events[2], "start 2");
    // Replays run scenes 1 to 3, but the number reported is the stored 4, not the scene's index.
    EXPECT_EQ(events.back(), "start 4");
}

// Winning level 3 would store 4, but 7 is already there and stays, and the game goes on with level
// 7, not level 4.
TEST_F(Progression, AReplayNeverLowersTheStoredLevel) {
    MakeBuild(9);  // N = 10
    engine::Prefs::SetInt("CurrentScene", 7);
    Load(3);
    Frames(1);
    Progress().LoadNextScene(true);
    Frames(1);
    EXPECT_EQ(Stored(), 7);
    EXPECT_EQ(f.Scene().BuildIndex(), 7);
}

// The win stores 4, which is N and has no scene, so the last level, 3, is loaded.
TEST_F(Progression, WinningTheLastLevelWithoutRandomReplaysLoadsItAgain) {
    MakeBuild(3);
    engine::Prefs::SetInt("CurrentScene", 3);
    Load(3);
    Frames(1);
    Progress().LoadNextScene(false);
    Frames(1);
    EXPECT_EQ(f.Scene().BuildIndex(), 3);
    EXPECT_EQ(Stored(), 4);
}

// The stored level decides, not the current one: from level 1, a stored 2 loads level 2. A stored
// 4 is past the end and loads 3, and a stored 0 loads 1. Unlike the boot scene, a reload does not
// write the limited value back.
TEST_F(Progression, ReloadLoadsTheStoredLevelAndTheLastLevelOnceAllAreWon) {
    struct Case {
        int stored;
        int loaded;
    };
    for (const Case& c : {Case{2, 2}, Case{4, 3}, Case{0, 1}}) {
        SCOPED_TRACE(c.stored);
        MakeBuild(3);
        engine::Prefs::SetInt("CurrentScene", c.stored);
        Load(1);
        Frames(1);
        Progress().ReloadScene();
        Frames(1);
        EXPECT_EQ(f.Scene().BuildIndex(), c.loaded);
        EXPECT_EQ(Stored(), c.stored);  // reloading changes nothing stored
    }
}

TEST_F(Progression, ABuildWithoutLevelsIsRefusedWithAClearError) {
    engine::LogCapture log;
    MakeBuild(0);
    Load(0);
    // Boot normally leaves on its third frame, so five frames are enough to see that it stays.
    Frames(5);
    EXPECT_EQ(f.Scene().BuildIndex(), 0);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no level scene"));
}
