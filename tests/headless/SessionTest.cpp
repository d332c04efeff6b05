// The one session of every form: the fixed wall clock the headless runner gives it, the drawing's
// hook, and the time scale it traces.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "apps/common/Session.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "game/rewards/RewardClock.h"

namespace {

constexpr std::int64_t kNoon = 639'028'656'000'000'000;  // 2026-01-01 12:00

TEST(Session, AFixedWallClockMovesWithEachStepAndIsTheDevicesAgainOnceTheSessionHasGone) {
    {
        app::SessionOptions options;
        options.fixedNow = kNoon;
        app::Session session(std::move(options));
        session.Runtime().SetBuildList({{"empty", "", [](engine::Scene&) {}}});
        session.Start(0);
        EXPECT_EQ(RewardClock::Current().LocalTicks(), kNoon);
        for (int i = 0; i < 30; ++i) session.FixedFrame(0.5f);
        EXPECT_EQ(RewardClock::Current().LocalTicks(), kNoon + 15 * engine::TicksPerSecond);
    }
    // The device's clock reads now, decades away from the fixed noon.
    EXPECT_NE(RewardClock::Current().LocalTicks(), kNoon + 15 * engine::TicksPerSecond);
}

TEST(Session, DrawsEachFrameThroughItsHookAndTracesAChangedTimeScaleOnce) {
    app::Session session;
    session.Runtime().SetBuildList({{"empty", "", [](engine::Scene&) {}}});
    session.Start(0);
    int drawn = 0;
    session.DrawWith([&](engine::Scene&) { ++drawn; });
    std::vector<double> scales;
    const engine::Connection sink = engine::Trace::AddSink([&](const nlohmann::ordered_json& line) {
        if (line["event"] == "timescale") scales.push_back(line["scale"].get<double>());
    });
    session.FixedFrame(1.0f / 60);
    engine::Time::SetTimeScale(0);
    session.FixedFrame(1.0f / 60);
    session.FixedFrame(1.0f / 60);
    engine::Time::SetTimeScale(0.5f);
    session.RealFrame(10.0);
    EXPECT_EQ(drawn, 4);
    EXPECT_EQ(session.Frames(), 4);
    EXPECT_EQ(scales, (std::vector<double>{0, 0.5}));
}

}  // namespace
