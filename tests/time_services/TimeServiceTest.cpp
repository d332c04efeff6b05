// Ticking plain objects: order, duplicates, and changes of the list during a walk.

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "template/time_services/TimeService.h"

namespace {

using Template::Scripts::TimeServices::IUpdater;
using Template::Scripts::TimeServices::TimeService;

using Calls = std::vector<std::string>;

// Notes its name at each tick and then does whatever the test asks of it.
struct Updater final : IUpdater {
    // The list is shared by reference, so calls of several updaters land in one sequence.
    Updater(std::string n, Calls& c) : name(std::move(n)), calls(c) {}
    void OnUpdate(float deltaTime) override {
        // to_string writes six decimals, so four characters keep two of them: 0.25 becomes
        // "0.250000" and then "0.25".
        calls.push_back(name + "@" + std::to_string(deltaTime).substr(0, 4));
        // Runs after the call is noted, so a tick that throws still shows in the list.
        if (then) then();
    }
    std::string name;
    Calls& calls;
    std::function<void()> then;
};

class Ticking : public ::testing::Test {
protected:
    TimeService service;
    Calls calls;
    Updater a{"a", calls}, b{"b", calls}, c{"c", calls};
};

TEST_F(Ticking, TicksEveryUpdaterInRegistrationOrderWithTheFrameTime) {
    service.Register(&b);
    service.Register(&a);
    service.UpdateFromMono(0.25f);
    EXPECT_EQ(calls, (Calls{"b@0.25", "a@0.25"}));
}

TEST_F(Ticking, AnUpdaterRegisteredTwiceIsTickedTwiceAndLeavesOnceAtATime) {
    service.Register(&a);
    service.Register(&b);
    service.Register(&a);
    service.UpdateFromMono(0);
    // Removes the first registration of a only, so the second walk is b, then a.
    service.UnRegister(&a);
    service.UpdateFromMono(0);
    EXPECT_EQ(calls, (Calls{"a@0.00", "b@0.00", "a@0.00", "b@0.00", "a@0.00"}));
}

TEST_F(Ticking, UnregisteringAnUnknownUpdaterChangesNothing) {
    service.Register(&a);
    service.UnRegister(&b);
    service.UpdateFromMono(0);
    EXPECT_EQ(calls, (Calls{"a@0.00"}));
}

TEST_F(Ticking, AnUpdaterAddedDuringTheWalkIsTickedInTheSameWalk) {
    service.Register(&a);
    a.then = [&] {
        // Limits the registration to the first noted call; b joins behind a, where the running
        // walk still reaches it.
        if (calls.size() == 1) service.Register(&b);
    };
    service.UpdateFromMono(0);
    EXPECT_EQ(calls, (Calls{"a@0.00", "b@0.00"}));
}

TEST_F(Ticking, AnUpdaterThatLeavesDuringItsTickMakesTheNextOneWaitAFrame) {
    service.Register(&a);
    service.Register(&b);
    service.Register(&c);
    // When a leaves, b moves into the place the walk has just dealt with, so the walk goes on to
    // c. The next frame starts again from the front and ticks b and c.
    a.then = [&] { service.UnRegister(&a); };
    service.UpdateFromMono(0);
    EXPECT_EQ(calls, (Calls{"a@0.00", "c@0.00"}));
    service.UpdateFromMono(0);
    EXPECT_EQ(calls, (Calls{"a@0.00", "c@0.00", "b@0.00", "c@0.00"}));
}

TEST_F(Ticking, AFailingUpdaterEndsThatFramesWalk) {
    service.Register(&a);
    service.Register(&b);
    a.then = [] { throw std::runtime_error("broken"); };
    // The exception passes out to the caller of UpdateFromMono, and b, next in line, gets no tick
    // in that walk.
    EXPECT_THROW(service.UpdateFromMono(0), std::runtime_error);
    EXPECT_EQ(calls, (Calls{"a@0.00"}));
}

}  // namespace
