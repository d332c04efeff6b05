// The sample scenes as shipped (content/samples): keys move the players one unit per second with
// opposite keys cancelling, the signal sample fires records only while something is held, and the
// pool sample reuses its copies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "support/SceneFixture.h"
#include "template/di/MonoDI.h"
#include "template/samples/di/PlayerController.h"
#include "template/samples/pool/PoolController.h"
#include "template/samples/signals/InputSignalSystem.h"
#include "template/signal/SignalBus.h"

namespace {

// Loads one shipped sample scene per test and drives it through the runtime's keys and frames, as
// a player would.
class Samples : public ::testing::Test {
protected:
    // The build list holds this single scene, so index 0 is the one loaded. One frame runs before
    // the test reads any position.
    void Load(const std::string& name) {
        f.Build({{"sample-" + name, std::string(CROWD_SOURCE_DIR) + "/content/samples/" + name + ".json", {}}});
        f.Load(0);
        f.Frames(1);
    }
    // Gives the first object of that name. A missing one throws, which fails the test at once
    // instead of handing out a null.
    engine::SceneObject& Object(const std::string& name) {
        for (auto* o : f.Scene().AllObjects())
            if (o->Name() == name) return *o;
        throw std::runtime_error("no object " + name);
    }
    engine::Vec3 At(const std::string& name) { return Object(name).GetTransform().Position(); }
    // A key stays down over any number of frames until Release is called for it.
    void Hold(engine::Key k) { f.Runtime().GetInput().KeyDown(k); }
    void Release(engine::Key k) { f.Runtime().GetInput().KeyUp(k); }

    testing_support::SceneFixture f;
};

TEST_F(Samples, InjectionSampleHoldingWAndSKeepsBothPlayersStillVertically) {
    Load("di");
    const engine::Vec3 player = At("Player"), single = At("PlayerSingle");
    Hold(engine::Key::W);
    Hold(engine::Key::S);
    f.Frames(30);
    EXPECT_NEAR(At("Player").y, player.y, 1e-6f);
    EXPECT_NEAR(At("PlayerSingle").y, single.y, 1e-6f);
    Release(engine::Key::S);
    // W is still down from above, so from here the players move up and right together.
    Hold(engine::Key::D);
    // Sixty frames make one second.
    f.Frames(60);
    // Both axes gain a whole unit: the diagonal is not scaled to length one, which would give
    // about 0.71 on each.
    EXPECT_NEAR(At("Player").y - player.y, 1.0f, 1e-4f) << "one unit per second";
    EXPECT_NEAR(At("Player").x - player.x, 1.0f, 1e-4f);
    EXPECT_NEAR(At("PlayerSingle").y - single.y, 1.0f, 1e-4f) << "moved through the injected PlayerSingle";
}

TEST_F(Samples, InjectionSampleLogsTheObjectThatCarriesThePhysicsBody) {
    // The capture must exist before the scene loads, because the line is written during the load
    // or its first frame.
    engine::LogCapture logs;
    Load("di");
    // The whole list is compared, so a second Info line from any object would fail here as well.
    EXPECT_EQ(logs.Texts(engine::LogLevel::Info), std::vector<std::string>{"Player"});
}

TEST_F(Samples, SignalSampleFiresAllFalseForAnUnrelatedKeyAndNothingWhenNothingIsHeld) {
    Load("signals");
    auto root = f.Scene().Find<Template::Scripts::DI::MonoDI>();
    // The bus is taken as the last entry of the injection list. The list's order therefore
    // matters: with another object at the end the cast gives null and the ASSERT stops the test.
    auto bus = std::dynamic_pointer_cast<Template::Scripts::Signal::SignalBus>(root->InjectionList().back().object.lock());
    ASSERT_TRUE(bus);
    std::vector<Template::Samples::Signals::InputSignalData> seen;
    bus->Sub<Template::Samples::Signals::InputSignalData>(
        std::function<void(Template::Samples::Signals::InputSignalData)>([&](auto r) { seen.push_back(r); }));
    const engine::Vec3 start = At("Player");
    f.Frames(10);
    EXPECT_TRUE(seen.empty());
    Hold(engine::Key::Other);
    f.Frames(5);
    // One record for each frame with a key held, even a key that steers nothing.
    ASSERT_EQ(seen.size(), 5u);
    for (const auto& r : seen) EXPECT_FALSE(r.IsUp || r.IsDown || r.IsLeft || r.IsRight);
    EXPECT_EQ(At("Player"), start);
    Release(engine::Key::Other);
    // Drops the five records of the unrelated key, so that the count and seen[0] below speak of W
    // and S alone.
    seen.clear();
    Hold(engine::Key::W);
    Hold(engine::Key::S);
    f.Frames(5);
    ASSERT_EQ(seen.size(), 5u);
    // The record carries both opposite keys as held. They cancel only in the movement, as the
    // unchanged height shows.
    EXPECT_TRUE(seen[0].IsUp && seen[0].IsDown);
    EXPECT_NEAR(At("Player").y, start.y, 1e-6f);
}

TEST_F(Samples, PoolSampleThreeReleasesMakeThreeCopiesAndTheNextThreeReuseThem) {
    Load("pool");
    auto controller = f.Scene().Find<Template::Samples::Pool::PoolController>();
    // Counts only the copies that are active. Copies() counts those ever made, so the two numbers
    // part once copies go back to the pool.
    auto shown = [&] {
        int n = 0;
        for (auto* o : f.Scene().AllObjects())
            if (o->Name() == "Pooled" && o->ActiveInHierarchy()) ++n;
        return n;
    };
    // The key goes down and up before the frame runs, so a single frame has to notice a press that
    // is already over.
    auto space = [&] {
        f.Runtime().GetInput().KeyDown(engine::Key::Space);
        f.Runtime().GetInput().KeyUp(engine::Key::Space);
        f.Frames(1);
    };
    for (int i = 0; i < 3; ++i) {
        space();
        // Three rounds of 11 frames take 33, far less than the 120 frames a copy is shown, so none
        // is back in time to be reused.
        f.Frames(10);
    }
    EXPECT_EQ(controller->Copies(), 3);
    EXPECT_EQ(shown(), 3);
    f.Frames(150);  // every copy's 2 s are over
    EXPECT_EQ(shown(), 0);
    // These presses are one frame apart, so all three copies are out again when the fourth press
    // comes and it has to make a new one.
    for (int i = 0; i < 3; ++i) space();
    EXPECT_EQ(controller->Copies(), 3) << "reused, none made";
    EXPECT_EQ(shown(), 3);
    space();
    EXPECT_EQ(controller->Copies(), 4) << "the pool is empty again";
}

}  // namespace
