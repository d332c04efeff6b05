// What level 1 sounds like, read from the run trace of an autoplay run: a join for every recruit
// whose pitch follows the crowd count, a catch for every arrest, the finish, then the win and the
// count-up's coins in the end-of-level order, and nothing at all with the sound switch off.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/EngineContext.h"
#include "engine/core/Scene.h"
#include "template/utils/settings/SettingsHandler.h"
#include "tests/level/LevelRun.h"

namespace {

using level_test::LevelRun;

// Play runs level 1 under the bot and boils each sound, music and signal entry of the trace down
// to one of these; the tests then query the resulting SoundRun. A signal keeps its type in `event`
// and leaves `name` empty; music keeps the default crowd of -1.
struct Line {
    std::string event;  // "sound", "music" or the signal's type
    std::string name;
    float volume = 0, pitch = 0;
    int crowd = -1;  // the crowd count when the line was written
    bool done = false;
};

// `lines` stays in the order the trace was written, so comparing two indices compares which came
// first.
struct SoundRun {
    std::vector<Line> lines;
    int finalCrowd = -1;

    // The pointers lead into `lines`, so they hold only while this SoundRun lives and `lines` does
    // not change.
    [[nodiscard]] std::vector<const Line*> Sounds(const std::string& name) const {
        std::vector<const Line*> out;
        for (const Line& l : lines)
            if (l.event == "sound" && l.name == name) out.push_back(&l);
        return out;
    }
    // An empty name matches any line of the event. The result is -1 when nothing matches, which
    // would pass for "earlier than everything" in a less-than check.
    [[nodiscard]] long Index(const std::string& event, const std::string& name = "") const {
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i].event == event && (name.empty() || lines[i].name == name)) return static_cast<long>(i);
        return -1;
    }
};

int Crowd() {
    engine::Scene* scene = engine::EngineContext::Current().ActiveScene();
    const auto crowd = scene ? scene->Find<CrowdTargetController>() : engine::Ref<CrowdTargetController>();
    return crowd ? crowd->CrowdNumber() : -1;
}

SoundRun Play(bool soundOn) {
    SoundRun out;
    LevelRun run(1);
    if (!soundOn) Template::Scripts::Utils::SettingsHandler::SetIsSound(false);
    bool levelOver = false;  // the bot taps on to level 2: what follows is not level 1's
    engine::Connection sink = engine::Trace::AddSink([&](const nlohmann::ordered_json& j) {
        const std::string event = j["event"].get<std::string>();
        // Latched by the first scene line of another level, so the rest of that frame is dropped
        // too.
        if (levelOver) return;
        if (event == "scene" && j["index"] != 1) {
            levelOver = true;
            return;
        }
        // Refreshed before the kinds are told apart, so even a line skipped below updates it; it
        // ends as the count at level 1's last trace line.
        out.finalCrowd = Crowd();
        Line l;
        if (event == "sound") {
            l = {event, j["name"], j["volume"].get<float>(), j["pitch"].get<float>(), Crowd()};
        } else if (event == "music") {
            l = {event, j["name"]};
        } else if (event == "signal") {
            l = {j["type"].get<std::string>(), "", 0, 0, Crowd()};
            // Signals without a `Done` field count as not done.
            l.done = j["fields"].value("Done", false);
        } else {
            return;
        }
        out.lines.push_back(l);
    });
    run.Autoplay(1);
    run.Run(60, [&] { return levelOver; });
    // The sink writes to locals by reference, and `levelOver` is destroyed before `run`, so it
    // must be off before either goes.
    sink.Disconnect();
    return out;
}

// A crowd of 1 gives 1.0, 2 gives 1.05, and 21 reaches the cap: 1 + 0.05 * 20 = 2.0.
float JoinPitch(int crowd) { return std::min(2.0f, 1.0f + 0.05f * static_cast<float>(crowd - 1)); }

TEST(LevelOneSound, EveryRecruitJoinsWithAPitchThatRisesWithTheCrowdAndEveryArrestIsHeard) {
    const SoundRun run = Play(true);
    const auto joins = run.Sounds("join");
    const long recruits = std::count_if(run.lines.begin(), run.lines.end(),
                                        [](const Line& l) { return l.event == "OnIncreaseCameraFOV"; });
    ASSERT_GE(joins.size(), 5u);
    EXPECT_EQ(static_cast<long>(joins.size()), recruits) << "one join for every slot taken";
    for (const Line* j : joins) EXPECT_FLOAT_EQ(j->pitch, JoinPitch(j->crowd)) << "at a crowd of " << j->crowd;
    for (std::size_t i = 1; i < joins.size(); ++i) {
        // Pairs with an arrest between them may fall in pitch, and at the cap two joins sound
        // alike, so neither has to rise.
        if (joins[i]->crowd > joins[i - 1]->crowd && joins[i - 1]->pitch < 2.0f) {
            EXPECT_GT(joins[i]->pitch, joins[i - 1]->pitch);
        }
    }
    // The count moves only by joins (+1) and arrests (−1): every arrest the run had made a catch sound.
    const auto catches = run.Sounds("catch");
    EXPECT_GE(catches.size(), 1u) << "this seed's run has an arrest";
    // Counting from zero, 12 joins and 3 catches must leave 9.
    EXPECT_EQ(static_cast<int>(joins.size() - catches.size()), run.finalCrowd);
    for (const Line* c : catches) EXPECT_GE(c->crowd, 0);
    EXPECT_GE(run.Sounds("alert").size(), catches.size()) << "no arrest without an officer's alert first";
    EXPECT_EQ(run.Sounds("start").size(), 1u);
    EXPECT_GE(run.Index("music", "play"), 0);
}

TEST(LevelOneSound, TheEndOfTheLevelSoundsInOrder) {
    const SoundRun run = Play(true);
    const long finish = run.Index("sound", "finish");
    long won = -1;
    // Index cannot see `done`, so this searches by hand and keeps the last finish signal that
    // reported success.
    for (std::size_t i = 0; i < run.lines.size(); ++i)
        if (run.lines[i].event == "OnFinishLevel" && run.lines[i].done) won = static_cast<long>(i);
    const long onWin = run.Index("OnWin");
    const long win = run.Index("sound", "win");
    const long coin = run.Index("sound", "coin");
    // Only the first link needs this check: each later index must exceed the one before, so a
    // missing one, at -1, fails its own comparison.
    ASSERT_GE(finish, 0);
    EXPECT_LT(finish, won) << "the finish is heard as the leader crosses, before the count";
    EXPECT_LT(won, onWin);
    EXPECT_LT(onWin, win);
    EXPECT_LT(win, coin);
    const auto coins = run.Sounds("coin");
    EXPECT_EQ(coins.size(), 50u) << "one for each step of the count-up";
    for (std::size_t i = 1; i < coins.size(); ++i) EXPECT_GT(coins[i]->pitch, coins[i - 1]->pitch);
    for (long i = finish + 1; i < static_cast<long>(run.lines.size()); ++i)
        EXPECT_NE(run.lines[static_cast<std::size_t>(i)].name, "join") << "no join after the finish";
}

TEST(LevelOneSound, WithTheSwitchOffNothingSoundsAndTheGameIsTheSame) {
    const SoundRun on = Play(true);
    const SoundRun off = Play(false);
    std::vector<std::string> signalsOn, signalsOff;
    // Only the run with sound is filtered; the silent one goes in whole, so a stray sound would
    // also upset the comparison.
    for (const Line& l : on.lines)
        if (l.event != "sound" && l.event != "music") signalsOn.push_back(l.event);
    for (const Line& l : off.lines) {
        EXPECT_NE(l.event, "sound") << l.name;
        EXPECT_NE(l.event, "music") << l.name;
        signalsOff.push_back(l.event);
    }
    // Two runs that both stopped short could still match, so the win has to be there as well.
    EXPECT_NE(std::find(signalsOff.begin(), signalsOff.end(), "OnWin"), signalsOff.end());
    EXPECT_EQ(signalsOn, signalsOff);
}

}  // namespace
