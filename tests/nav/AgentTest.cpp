// Planners and agents in a running scene: hand-over of paths, speed, acceleration, the may-move
// switch, separation, and the geometry following its obstacles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Component.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/Physics.h"
#include "engine/core/ClassDesc.h"
#include "tests/nav/NavTestSupport.h"

using engine::NavigationAgent;
using engine::NavigationObstacle;
using engine::NavigationSurface;
using engine::NavPath;
using engine::PathPlanner;
using engine::Ref;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;

namespace nav_test {
namespace {

// Frames passes this step to the runtime, and the speed test divides the distance walked in a
// frame by the same value, so changing the step in one place alone would falsify the measured
// speeds.
constexpr float kStep = 1.0f / 60.0f;

// Fixture for tests that need a running scene. A test calls Load with a lambda that fills the
// scene and keeps the handles it returns, then asks planners for paths and advances time with
// Frames. Scene and At read the scene that is active now, so they are of use once a scene has been
// loaded.
class NavScene : public ::testing::Test {
public:
    NavScene() {
        // Both modules register their phases and component classes here, before a test can load a
        // scene that uses colliders, surfaces or agents.
        engine::InstallPhysics(rt.Phases(), rt.Registry());
        engine::InstallNavigation(rt.Phases(), rt.Registry());
    }

    // A scene with walkable ground 40 × 40 around the origin, filled further by `build`.
    void Load(std::function<void(engine::Scene&)> build = {}) {
        // The entry holds its own copy of `build`, so it outlives this call. The tests' lambdas
        // capture their locals by reference, though, which is sound because LoadSceneNow below
        // runs the builder while those locals still exist; loading the entry again after they are
        // gone would not be.
        rt.SetBuildList({{"nav", "", [build](engine::Scene& s) {
                              auto& ground = s.CreateObject("Ground");
                              // Size is the full extent about the object, so the ground runs from
                              // -20 to 20 in x and z. Starts and goals in the tests have to lie
                              // inside that.
                              ground.AddComponent<NavigationSurface>()->Size = {40, 0, 40};
                              // The default argument is an empty std::function, and calling one
                              // throws std::bad_function_call, so a bare Load() needs this check.
                              if (build) build(s);
                          }}});
        rt.LoadSceneNow(0);
    }
    static SceneObject& AddBlock(engine::Scene& s, Vec3 at, Vec3 size) {
        auto& o = s.CreateObject("Block");
        o.GetTransform().SetPosition(at);
        // Size is the full extent, while ObstacleFootprint::Box takes half sizes: a block of {6,
        // 3, 6} at the origin is compared further down with Box({0, 0}, {3, 3}).
        o.AddComponent<NavigationObstacle>()->Size = size;
        return o;
    }
    // Handles to one walking object and its two navigation components. They are Refs, not
    // pointers, so a test can destroy the object and then ask the handle whether it is still
    // there.
    struct Walker {
        Ref<SceneObject> object;
        Ref<PathPlanner> planner;
        Ref<NavigationAgent> agent;
    };
    static Walker AddWalker(engine::Scene& s, Vec3 at, std::string name = "Walker") {
        auto& o = s.CreateObject(std::move(name));
        o.GetTransform().SetPosition(at);
        // A braced list is evaluated left to right, so the planner is added before the agent.
        // Nothing here joins the two: the tests count on a planner passing its path to the agent
        // on the same object.
        return {o.Self(), o.AddComponent<PathPlanner>(), o.AddComponent<NavigationAgent>()};
    }
    void Frames(int n) {
        // Sixty calls make one second of game time at a time scale of 1, which is how the tests
        // below write their durations: 60 * 8 is eight seconds.
        for (int i = 0; i < n; ++i) rt.RunFrame(kStep);
    }
    [[nodiscard]] engine::Scene& Scene() { return rt.ActiveScene(); }
    // Gives the world position, also for an object under a parent. It goes through the object
    // handle, so a walker that may have been destroyed must be tested first.
    [[nodiscard]] static Vec3 At(const Walker& w) { return w.object->GetTransform().Position(); }

    // Declared before the runtime, so it is constructed first and destroyed last, and exists for
    // the runtime's whole life.
    engine::LogCapture logs;
    engine::Runtime rt;
};

TEST_F(NavScene, StartPathHandsThePathToTheAgentAndCallsBackAtOnce) {
    Walker w;
    Load([&](engine::Scene& s) {
        // The block covers -2 to 2 in x and z, right across the line from (-6, 0) to (6, 0), so a
        // valid path needs at least one bend: three corners or more.
        AddBlock(s, {0, 0, 0}, {4, 2, 4});
        w = AddWalker(s, {-6, 0, 0});
    });
    std::vector<std::string> order;
    NavPath seen;
    // The lambda writes to locals by reference, which is fine because this request is answered
    // inside StartPath; the order of the two strings checked below proves it.
    w.planner->StartPath(At(w), {6, 0, 0}, [&](const NavPath& p) {
        order.push_back("callback");
        seen = p;
        // The agent already follows the path the callback is given.
        EXPECT_EQ(w.agent->Corners(), p.corners);
    });
    order.push_back("returned");
    EXPECT_EQ(order, (std::vector<std::string>{"callback", "returned"}));
    ASSERT_TRUE(seen.found);
    EXPECT_GE(seen.corners.size(), 3u) << Describe(seen);
    EXPECT_TRUE(w.agent->HasPath());
    EXPECT_FALSE(w.agent->ReachedEnd());
}

// Asks for a path in its per-frame step, and notes where its object stood then.
class Asker : public engine::Component {
public:
    bool asked = false;
    std::vector<Vec3> seen;
    void OnFrame() override {
        // The position is noted before the request is made, so the first entry is the untouched
        // start and the second shows what the agent did at the end of the first frame.
        seen.push_back(GetTransform().Position());
        // Asks once. A fresh request in the second frame would replace the path and blur what the
        // first one did.
        if (!asked) {
            asked = true;
            GetComponent<PathPlanner>()->StartPath(GetTransform().Position(), {10, 0, 0});
        }
    }
};

TEST_F(NavScene, APathAskedForInAPerFrameStepIsWalkedThatFrame) {
    Walker w;
    Ref<Asker> asker;
    Load([&](engine::Scene& s) {
        w = AddWalker(s, {0, 0, 0});
        asker = w.object->AddComponent<Asker>();
    });
    Frames(1);
    EXPECT_GT(At(w).x, 0.0f) << "the agent walks after the per-frame steps";
    Frames(1);
    ASSERT_EQ(asker->seen.size(), 2u);
    EXPECT_EQ(asker->seen[0], (Vec3{0, 0, 0}));
    EXPECT_GT(asker->seen[1].x, 0.0f);
}

// Agents come and go in any order between steps: each is counted once, only the active ones walk,
// and one destroyed drops out.
TEST_F(NavScene, AgentsSwitchedOffAndOnBetweenStepsAreCountedOnceAndOnlyActiveOnesWalk) {
    std::vector<Walker> walkers;
    Load([&](engine::Scene& s) {
        for (int i = 0; i < 4; ++i) {
            std::string name = "W";  // appended, not "W" + ...: GCC 12 -O3 warns falsely there (-Wrestrict)
            name += std::to_string(i);
            // The four rows lie at z = -9, -3, 3 and 9 and run parallel, far enough apart that
            // separation does not disturb them. Their x positions can therefore be compared
            // exactly.
            walkers.push_back(AddWalker(s, {-10, 0, -9.0f + 6 * i}, name));
        }
    });
    for (auto& w : walkers) w.planner->StartPath(At(w), At(w) + Vec3{15, 0, 0});
    auto& world = engine::NavigationWorld::Of(Scene());
    EXPECT_EQ(world.AgentCount(), 4);
    // The count goes from 4 to 3 here. Switching walker 2 off and on twice must leave it listed
    // once, and Destroy takes effect at the end of the frame, so walker 3 still counts until then.
    walkers[0].object->SetActive(false);
    walkers[2].object->SetActive(false);
    walkers[2].object->SetActive(true);
    walkers[2].object->SetActive(false);
    walkers[2].object->SetActive(true);
    Scene().Destroy(*walkers[3].object);
    EXPECT_EQ(world.AgentCount(), 3) << "the destroyed one goes at the end of the frame";
    Frames(30);
    EXPECT_EQ(world.AgentCount(), 2);
    EXPECT_EQ(At(walkers[0]).x, -10.0f) << "switched off: stands";
    EXPECT_GT(At(walkers[1]).x, -9.0f);
    EXPECT_GT(At(walkers[2]).x, -9.0f);
    EXPECT_EQ(At(walkers[1]).x, At(walkers[2]).x) << "walked once a frame, not twice";
    // No new path is requested: the walker picks up the one it was given before it was switched
    // off, and the check at the end expects it to arrive.
    walkers[0].object->SetActive(true);
    EXPECT_EQ(world.AgentCount(), 3);
    // At the default 3.5 units a second the 15 units take about 4.3 s plus speeding up and
    // braking, so eight seconds are enough even for walker 0, which sets out now.
    Frames(60 * 8);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(walkers[static_cast<std::size_t>(i)].agent->ReachedEnd()) << i;
}

// The world's list follows its agents however they come and go: each change below, made between
// two frames to the third of four walkers, leaves the others walking once a frame and the third
// keeping pace, walking again (switched off, it lost its speed) or standing, with the count to match.
TEST_F(NavScene, TheListOfAgentsFollowsEveryWayAnAgentComesAndGoes) {
    // One change to the third walker, with what it should do afterwards and how many agents the
    // world should list.
    struct Case {
        const char* change;
        // Takes the fixture as an argument because the table's lambdas capture nothing and some of
        // them need the scene.
        std::function<void(NavScene&, Walker&)> apply;
        enum { KeepsPace, WalksAgain, Stands } third;
        int count;  // agents listed after the next frame
    };
    // Disabling or destroying the agent leaves its object in place, so standing still can be
    // checked; destroying the object leaves nothing to measure. "added again" hands the world an
    // agent it already lists, which must neither raise the count nor make it walk twice.
    const std::vector<Case> cases = {
        {"nothing", [](NavScene&, Walker&) {}, Case::KeepsPace, 4},
        {"agent disabled", [](NavScene&, Walker& w) { w.agent->SetEnabled(false); }, Case::Stands, 3},
        {"object off and on", [](NavScene&, Walker& w) {
             w.object->SetActive(false);
             w.object->SetActive(true);
         }, Case::WalksAgain, 4},
        {"added again", [](NavScene& t, Walker& w) { engine::NavigationWorld::Of(t.Scene()).Add(*w.agent); },
         Case::KeepsPace, 4},
        {"agent destroyed", [](NavScene& t, Walker& w) { t.Scene().Destroy(*w.agent); }, Case::Stands, 3},
        {"object destroyed", [](NavScene& t, Walker& w) { t.Scene().Destroy(*w.object); }, Case::Stands, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        std::vector<Walker> walkers;
        // Loading again puts a new scene in place for each case, so no change carries over to the
        // next one.
        Load([&](engine::Scene& s) {
            for (int i = 0; i < 4; ++i) {
                std::string name = "W";
                name += std::to_string(i);
                walkers.push_back(AddWalker(s, {-10, 0, -9.0f + 6 * i}, name));
            }
        });
        for (auto& w : walkers) w.planner->StartPath(At(w), At(w) + Vec3{15, 0, 0});
        Frames(10);
        c.apply(*this, walkers[2]);
        Frames(1);  // one destroyed goes at the end of this frame
        // Read one frame after the change, when a destroyed agent or object has gone, so the ten
        // frames that follow show its effect alone. The 0 merely fills in for a missing object and
        // is not compared with anything.
        const float before = walkers[2].object ? At(walkers[2]).x : 0;
        Frames(10);
        auto& world = engine::NavigationWorld::Of(Scene());
        EXPECT_EQ(world.AgentCount(), c.count);
        // Same starting x, same length of path and same number of frames give the same floats, so
        // exact equality holds. An agent listed twice would be ahead, and one skipped when the
        // list changed would be behind.
        for (int i : {0, 1, 3}) EXPECT_EQ(At(walkers[static_cast<std::size_t>(i)]).x, At(walkers[0]).x) << i;
        // Reached when the object itself was destroyed; the count and the other walkers have been
        // checked by then.
        if (!walkers[2].object) continue;
        switch (c.third) {
            case Case::KeepsPace: EXPECT_EQ(At(walkers[2]).x, At(walkers[0]).x); break;
            case Case::WalksAgain: EXPECT_GT(At(walkers[2]).x, before + 0.1f); break;
            case Case::Stands: EXPECT_EQ(At(walkers[2]).x, before); break;
        }
    }
}

// An agent under a turned, raised parent walks and faces in the world's terms and keeps its height;
// what hangs below it turns with it at every corner, the frames it walks straight on included.
TEST_F(NavScene, AnAgentUnderAParentAndTheObjectsBelowItFollowItsWalk) {
    Walker w;
    SceneObject* model = nullptr;
    Load([&](engine::Scene& s) {
        auto& holder = s.CreateObject("Holder");
        holder.GetTransform().SetPosition({0, 2, 0});
        holder.GetTransform().SetRotation(engine::Quat::LookRotation({1, 0, 0}));
        // Placed in world terms while it still has no parent. SetParent then has to keep that
        // place, which the first check below confirms: read as local to the turned holder, the
        // same numbers would put it elsewhere.
        w = AddWalker(s, {-8, 2, -8});
        w.object->SetParent(&holder);
        model = &s.CreateObject("Model", w.object.Get());
    });
    EXPECT_LT(Distance2(Flat(At(w)), {-8, -8}), 1e-5f);
    // The goal lies at height 0 while the agent stands at 2. Paths steer it over the ground plane
    // alone, so y must still be 2 after the walk.
    w.planner->StartPath(At(w), {8, 0, -8});
    Frames(60);
    EXPECT_FLOAT_EQ(At(w).y, 2.0f);
    EXPECT_NEAR(w.object->GetTransform().Forward().x, 1, 1e-5f);
    EXPECT_NEAR(model->GetTransform().Forward().x, 1, 1e-5f);
    // Given while the agent is still on its way along x, since one second at 3.5 units a second
    // cannot cover the 16 units. It must turn to +z, and the model below it has to turn and move
    // along.
    w.planner->StartPath(At(w), At(w) + Vec3{0, 0, 10});
    Frames(60);
    EXPECT_FLOAT_EQ(At(w).y, 2.0f);
    EXPECT_NEAR(w.object->GetTransform().Forward().z, 1, 1e-5f);
    EXPECT_NEAR(model->GetTransform().Forward().z, 1, 1e-5f);
    EXPECT_NEAR(model->GetTransform().Position().x, At(w).x, 1e-5f);
    EXPECT_NEAR(model->GetTransform().Position().z, At(w).z, 1e-5f);
}

// Moved by someone else between frames, an agent walks on from where it was put.
TEST_F(NavScene, AnAgentMovedBetweenFramesWalksOnFromThere) {
    Walker w;
    Load([&](engine::Scene& s) { w = AddWalker(s, {-10, 0, 0}); });
    w.planner->StartPath(At(w), {10, 0, 0});
    Frames(30);
    // Puts the agent well off the line it was walking. An agent that kept a position of its own
    // would jump back to the old line in the next frame.
    w.object->GetTransform().SetPosition({5, 0, 5});
    Frames(1);
    // At 3.5 units a second one frame covers about 0.058 units, so 0.1 allows a single frame's
    // walk and no jump.
    EXPECT_LT(Distance2(Flat(At(w)), {5, 5}), 0.1f) << "one frame's walk from there";
    Frames(60 * 6);
    EXPECT_TRUE(w.agent->ReachedEnd());
    EXPECT_LT(Distance2(Flat(At(w)), {10, 0}), 1e-4f);
}

// More requests in one frame than a frame affords: the first are planned at once, the rest wait
// their turn in the order they came and are served before the agents next walk; a newer request of
// a waiting planner keeps its turn, and one destroyed while waiting is passed over.
TEST_F(NavScene, RequestsBeyondAFramesBudgetWaitTheirTurnInOrder) {
    constexpr int kBudget = engine::NavigationWorld::kPlansPerFrame;
    // Makes three batches: one budget planned at once, one in the next frame, and ten requests
    // left for the frame after that.
    const int count = kBudget * 2 + 10;
    std::vector<Walker> walkers;
    Load([&](engine::Scene& s) {
        AddBlock(s, {0, 0, 0}, {4, 2, 4});
        // Starts lie 0.05 apart and wrap round after 600, so x stays between -15 and 14.95, on the
        // ground however large the budget is.
        for (int i = 0; i < count; ++i) walkers.push_back(AddWalker(s, {-15.0f + 0.05f * static_cast<float>(i % 600), 0, -15}));
    });
    auto& world = engine::NavigationWorld::Of(Scene());
    std::vector<int> served;
    // Each callback notes its walker's index, so `served` records which requests were planned and
    // in what order. It is cleared between batches to look at one frame at a time.
    for (int i = 0; i < count; ++i)
        walkers[static_cast<std::size_t>(i)].planner->StartPath(At(walkers[static_cast<std::size_t>(i)]), {0, 0, 10},
                                                                [&served, i](const NavPath&) { served.push_back(i); });
    ASSERT_EQ(static_cast<int>(served.size()), kBudget) << "planned at once while the frame affords it";
    EXPECT_TRUE(walkers[static_cast<std::size_t>(kBudget - 1)].agent->HasPath());
    EXPECT_FALSE(walkers[static_cast<std::size_t>(kBudget)].agent->HasPath());
    EXPECT_TRUE(walkers[static_cast<std::size_t>(kBudget)].planner->Waiting());
    EXPECT_EQ(world.WaitingCount(), count - kBudget);

    // A waiting planner asks again (the newer goal counts, in the older turn); one of the last to be
    // served is destroyed (at the end of this frame).
    const int asksAgain = kBudget + 3, destroyed = 2 * kBudget + 5;
    // Sent without a callback, and that replaces the first request's callback too, so this index
    // is missing from the next batch although it gets its path.
    walkers[static_cast<std::size_t>(asksAgain)].planner->StartPath(At(walkers[static_cast<std::size_t>(asksAgain)]),
                                                                    {10, 0, 10});
    EXPECT_EQ(world.WaitingCount(), count - kBudget) << "the newer request took the older one's place";
    // The index belongs to the last batch of ten. The object still exists during the next frame
    // and goes at its end, so it is gone by the time its request would be served.
    Scene().Destroy(*walkers[static_cast<std::size_t>(destroyed)].object);
    // Lists the indices from `from` up to but not including `to`, leaving out `except`. The
    // default -1 leaves out nothing, as indices start at 0.
    auto range = [](int from, int to, int except = -1) {
        std::vector<int> v;
        for (int i = from; i < to; ++i)
            if (i != except) v.push_back(i);
        return v;
    };
    served.clear();
    Frames(1);
    EXPECT_EQ(served, range(kBudget, 2 * kBudget, asksAgain))
        << "the next frame's budget, first come first served; the newer request came without a callback";
    ASSERT_TRUE(walkers[static_cast<std::size_t>(asksAgain)].agent->HasPath());
    // The path ends at the newer goal, so the older request's goal was dropped while its turn was
    // kept.
    EXPECT_EQ(Flat(walkers[static_cast<std::size_t>(asksAgain)].agent->Corners().back()), (Vec2{10, 10}));
    // The first walker of the last batch still waits, which shows that the renewed request used up
    // one place in this frame's budget even though no callback reported it.
    EXPECT_FALSE(walkers[static_cast<std::size_t>(2 * kBudget)].agent->HasPath());
    served.clear();
    Frames(1);
    EXPECT_EQ(served, range(2 * kBudget, count, destroyed)) << "the destroyed one's request is passed over";
    EXPECT_EQ(world.WaitingCount(), 0);
    for (int i = 0; i < count; ++i) {
        if (i != destroyed) {
            EXPECT_TRUE(walkers[static_cast<std::size_t>(i)].agent->HasPath()) << i;
        }
    }
    // With the queue empty, a request is planned at once again.
    served.clear();
    walkers[0].planner->StartPath(At(walkers[0]), {0, 0, -10}, [&served](const NavPath&) { served.push_back(0); });
    EXPECT_EQ(served, std::vector<int>{0});
}

TEST_F(NavScene, AgentKeepsToItsSpeedAndAccelerationAndStopsAtTheEnd) {
    Walker w;
    Load([&](engine::Scene& s) { w = AddWalker(s, {-15, 0, 0}); });
    w.agent->MaxSpeed = 4;
    w.agent->MaxAcceleration = 2;
    w.planner->StartPath(At(w), {15, 0, 0});

    Vec3 last = At(w);
    float lastSpeed = 0, topSpeed = 0;
    int frames = 0;
    // The frame limit of 30 seconds ends the loop if the agent never arrives; the assertion after
    // it then reports that.
    while (!w.agent->ReachedEnd() && frames < 60 * 30) {
        Frames(1);
        ++frames;
        const Vec3 now = At(w);
        // Distance2 is the plain distance between two ground points, not its square, so dividing
        // by the frame time gives units per second. This measures the real movement, apart from
        // the velocity the agent reports.
        const float speed = Distance2(Flat(now), Flat(last)) / kStep;
        EXPECT_LE(speed, 4 + 1e-3f) << "frame " << frames;
        // With an acceleration of 2 the speed may change by 2 / 60, about 0.033, in a frame. The
        // check holds for braking too, since it takes the absolute difference.
        EXPECT_LE(std::fabs(speed - lastSpeed), 2 * kStep + 1e-3f) << "frame " << frames;
        EXPECT_LE(w.agent->Velocity().Length(), 4 + 1e-4f);
        topSpeed = std::max(topSpeed, speed);
        last = now;
        lastSpeed = speed;
    }
    ASSERT_TRUE(w.agent->ReachedEnd());
    EXPECT_NEAR(topSpeed, 4, 0.01f);
    // 30 units: 2 s up to speed (4 units), 5.5 s cruising, 2 s braking; a little more for the frames.
    EXPECT_GE(frames * kStep, 9.45f);
    EXPECT_LE(frames * kStep, 9.8f);
    // Compared exactly: the agent must land on the goal itself with its velocity at zero, and the
    // further 30 frames must not move it.
    EXPECT_EQ(Flat(At(w)), (Vec2{15, 0}));
    EXPECT_EQ(w.agent->Velocity(), Vec3{});
    Frames(30);
    EXPECT_EQ(Flat(At(w)), (Vec2{15, 0}));
}

TEST_F(NavScene, AWalkingAgentFacesTheWayItWalksAndAStandingOneKeepsItsFacing) {
    Walker w;
    Load([&](engine::Scene& s) { w = AddWalker(s, {0, 0, 0}); });
    w.planner->StartPath(At(w), {0, 0, -10});
    Frames(10);
    const Vec3 forward = w.object->GetTransform().Forward();
    EXPECT_NEAR(forward.x, 0, 1e-5f);
    EXPECT_NEAR(forward.z, -1, 1e-5f);
    // Set before the rotation is changed by hand. The agent still has a path to follow, so while
    // it could walk it would turn back towards -z and overwrite the new facing.
    w.agent->CanMove = false;
    const engine::Quat facing = engine::Quat::LookRotation({1, 0, 0});
    w.object->GetTransform().SetRotation(facing);
    Frames(10);
    EXPECT_EQ(w.object->GetTransform().Rotation(), facing);
}

TEST_F(NavScene, LoweringMaxSpeedTakesEffectAtOnce) {
    Walker w;
    Load([&](engine::Scene& s) { w = AddWalker(s, {-15, 0, 0}); });
    w.planner->StartPath(At(w), {15, 0, 0});
    // Two seconds bring the agent to its cruising speed with most of the 30 units still ahead, so
    // it is not yet braking when the limit drops.
    Frames(120);
    ASSERT_NEAR(w.agent->Speed(), 3.5f, 1e-4f);
    w.agent->MaxSpeed = 1;
    const Vec3 before = At(w);
    Frames(1);
    // One frame at the new limit covers 1 / 60 of a unit. The lowered limit cuts the speed at once
    // and is not reached gradually through the acceleration limit.
    EXPECT_LE(Distance2(Flat(At(w)), Flat(before)), 1 * kStep + 1e-5f);
    EXPECT_LE(w.agent->Speed(), 1.0f);
}

TEST_F(NavScene, CanMoveFalseStandsAndKeepsThePath) {
    Walker w;
    Load([&](engine::Scene& s) { w = AddWalker(s, {-10, 0, 0}); });
    w.planner->StartPath(At(w), {10, 0, 0});
    Frames(30);
    w.agent->CanMove = false;
    // Read before another frame runs, while the agent was still moving at speed. Exact equality
    // later shows that it stopped at once and did not coast.
    const Vec3 stood = At(w);
    const auto corners = w.agent->Corners();
    Frames(60);
    EXPECT_EQ(At(w), stood);
    EXPECT_EQ(w.agent->Velocity(), Vec3{});
    EXPECT_TRUE(w.agent->HasPath());
    EXPECT_EQ(w.agent->Corners(), corners);
    // No new request follows, so reaching the goal shows that the kept path is the one walked.
    w.agent->CanMove = true;
    Frames(60 * 10);
    EXPECT_TRUE(w.agent->ReachedEnd());
    EXPECT_EQ(Flat(At(w)), (Vec2{10, 0}));
}

TEST_F(NavScene, AgentsStandWhileTimeStandsStill) {
    Walker w;
    Load([&](engine::Scene& s) { w = AddWalker(s, {0, 0, 0}); });
    w.planner->StartPath(At(w), {10, 0, 0});
    // Frames still run, but with no game time passing. The agent has a path and may move, so
    // standing still comes from the clock alone.
    rt.Clock().timeScale = 0;
    Frames(30);
    EXPECT_EQ(At(w), (Vec3{0, 0, 0}));
    rt.Clock().timeScale = 1;
    Frames(30);
    EXPECT_GT(At(w).x, 0.0f);
}

TEST_F(NavScene, ANewRequestReplacesThePathBeingFollowed) {
    Walker w;
    Load([&](engine::Scene& s) { w = AddWalker(s, {0, 0, 0}); });
    w.planner->StartPath(At(w), {12, 0, 0});
    Frames(60);
    const float x = At(w).x;
    ASSERT_GT(x, 1.0f);
    const float speed = w.agent->Speed();
    ASSERT_GT(speed, 0.0f);
    w.planner->StartPath(At(w), {0, 0, 12});
    // Read straight after the request with no frame between, so it is the hand-over itself that
    // must leave the speed alone.
    EXPECT_EQ(w.agent->Speed(), speed) << "a new path keeps the speed it walks with";
    EXPECT_FALSE(w.agent->ReachedEnd());
    Frames(60 * 10);
    EXPECT_TRUE(w.agent->ReachedEnd());
    EXPECT_EQ(Flat(At(w)), (Vec2{0, 12}));
    EXPECT_EQ(Flat(w.agent->Corners().back()), (Vec2{0, 12}));
}

TEST_F(NavScene, AgentWalksRoundABlockWithoutEnteringIt) {
    Walker w;
    Load([&](engine::Scene& s) {
        AddBlock(s, {0, 0, 0}, {6, 3, 6});
        w = AddWalker(s, {-8, 0, 0.2f});
    });
    w.planner->StartPath(At(w), {8, 0, -0.2f});
    // Half sizes of the block above. The distance is measured to its true outline, so the agent's
    // centre should keep its radius of 0.5, less a small tolerance.
    const auto block = engine::ObstacleFootprint::Box({0, 0}, {3, 3});
    for (int i = 0; i < 60 * 12 && !w.agent->ReachedEnd(); ++i) {
        Frames(1);
        ASSERT_GE(DistanceTo(Flat(At(w)), block), 0.5f - 2e-3f) << "frame " << i;
    }
    EXPECT_TRUE(w.agent->ReachedEnd());
}

TEST_F(NavScene, AgentsSentToOnePointEndApart) {
    std::vector<Walker> crowd;
    Load([&](engine::Scene& s) {
        AddBlock(s, {0, 0, 3}, {8, 2, 2});  // a wall just beside the meeting point
        for (int i = 0; i < 4; ++i) crowd.push_back(AddWalker(s, {-10.0f + 6 * i, 0, -10}, "Walker" + std::to_string(i)));
    });
    const Vec3 meet{0, 0, 1.5f};  // 0.5 from the wall's face at z = 2: as near as an agent may stand
    for (auto& w : crowd) w.planner->StartPath(At(w), meet);
    Frames(60 * 15);
    // The same wall as a footprint: centre (0, 3) with half sizes 4 and 1, which puts its near
    // face at z = 2.
    const auto wall = engine::ObstacleFootprint::Box({0, 3}, {4, 1});
    for (std::size_t i = 0; i < crowd.size(); ++i) {
        // The four cannot all stand on the meeting point, so an agent held off it by the others
        // has to count as arrived too.
        EXPECT_TRUE(crowd[i].agent->ReachedEnd()) << "walker " << i;
        EXPECT_LE(Distance2(Flat(At(crowd[i])), Flat(meet)), 2.5f) << "walker " << i;
        EXPECT_GE(DistanceTo(Flat(At(crowd[i])), wall), 0.5f - 2e-3f) << "walker " << i;
        // Starting at i + 1 compares each pair once and no walker with itself. Two radii of 0.5
        // make the distance of 1.0, with 0.02 allowed for what separation has not yet closed.
        for (std::size_t j = i + 1; j < crowd.size(); ++j)
            EXPECT_GE(Distance2(Flat(At(crowd[i])), Flat(At(crowd[j]))), 1.0f - 0.02f) << i << " and " << j;
    }
}

TEST_F(NavScene, TwoAgentsOnOnePointPartTheSameWayEveryRun) {
    // Loads a new scene on each call, so the second run starts from the same state as the first
    // although the runtime is the same.
    auto run = [this] {
        std::vector<Walker> pair;
        Load([&](engine::Scene& s) {
            pair.push_back(AddWalker(s, {-6, 0, 0}, "A"));
            pair.push_back(AddWalker(s, {6, 0, 0}, "B"));
        });
        for (auto& w : pair) w.planner->StartPath(At(w), {0, 0, 0});
        Frames(60 * 6);
        return std::vector<Vec3>{At(pair[0]), At(pair[1])};
    };
    const auto first = run();
    const auto second = run();
    // Both walkers meet head on at one point, where no direction to part suggests itself. Exact
    // equality demands that the choice does not depend on chance or on the earlier run.
    EXPECT_EQ(first, second);
    EXPECT_GE(Distance2(Flat(first[0]), Flat(first[1])), 1.0f - 0.02f);
}

TEST_F(NavScene, AnAgentThatMayNotMoveIsNotPushed) {
    Walker stander, walker;
    Load([&](engine::Scene& s) {
        stander = AddWalker(s, {0, 0, 0}, "Stander");
        walker = AddWalker(s, {-8, 0, 0}, "Walker");
    });
    stander.agent->CanMove = false;
    walker.planner->StartPath(At(walker), {0, 0, 0});
    Frames(60 * 6);
    EXPECT_EQ(At(stander), (Vec3{0, 0, 0}));
    // The standing agent gives no way, so the walker alone has to make up the full distance of two
    // radii.
    EXPECT_GE(Distance2(Flat(At(walker)), {0, 0}), 1.0f - 1e-3f);
}

TEST_F(NavScene, RemovingAnObstacleRebuildsTheGround) {
    Walker w;
    Ref<SceneObject> block;
    Load([&](engine::Scene& s) {
        block = AddBlock(s, {0, 0, 0}, {4, 2, 4}).Self();
        w = AddWalker(s, {-6, 0, 0});
    });
    NavPath before, after;
    w.planner->StartPath(At(w), {6, 0, 0}, [&](const NavPath& p) { before = p; });
    // No frame runs between this and the next request, so the planner has to notice the change
    // when it is asked and not at the next step.
    block->SetActive(false);
    w.planner->StartPath(At(w), {6, 0, 0}, [&](const NavPath& p) { after = p; });
    EXPECT_GE(before.corners.size(), 3u) << Describe(before);
    EXPECT_EQ(after.corners.size(), 2u) << Describe(after);
}

// Marked objects' solid colliders are obstacles, seen from above; triggers and unmarked colliders
// are not.
struct ColliderCase {
    const char* name;
    // Puts the collider under test on the object, along with any rotation or scale it needs.
    std::function<void(SceneObject&)> add;
    // Whether the object also gets a NavigationObstacle, without which its colliders must not
    // shape the ground.
    bool marked;
    bool blocks;
};

// NavScene already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in Test a second time.
class ColliderObstacles : public NavScene, public ::testing::WithParamInterface<ColliderCase> {};

TEST_P(ColliderObstacles, ShapeTheGround) {
    Walker w;
    Ref<SceneObject> thing;
    Load([&](engine::Scene& s) {
        auto& o = s.CreateObject("Thing");
        GetParam().add(o);
        if (GetParam().marked) o.AddComponent<NavigationObstacle>();
        thing = o.Self();
        w = AddWalker(s, {-8, 0, 0});
    });
    NavPath path;
    w.planner->StartPath(At(w), {8, 0, 0}, [&](const NavPath& p) { path = p; });
    ASSERT_TRUE(path.found);
    // Two corners are just the start and the goal, so the path runs straight through the place
    // where the object stands.
    if (!GetParam().blocks) {
        EXPECT_EQ(path.corners.size(), 2u) << Describe(path);
        return;
    }
    EXPECT_GE(path.corners.size(), 3u) << Describe(path);
    std::vector<engine::ObstacleFootprint> outline;
    // The expected outline comes from the engine's own footprint code, so this checks that paths
    // respect it; the numbers themselves are checked in the Footprints test.
    for (const auto& c : thing->GetComponents<engine::Collider>()) engine::AppendFootprint(c->Volume(), outline);
    ExpectClearOf(path, outline, 0.5f);
}

// The last argument names each case after its `name` field. GoogleTest accepts letters, digits and
// underscores there and needs the names to differ.
INSTANTIATE_TEST_SUITE_P(
    Cases, ColliderObstacles,
    ::testing::Values(
        ColliderCase{"turnedBox",
                     [](SceneObject& o) {
                         o.GetTransform().SetRotation(engine::Quat::Euler(0, 30, 0));
                         o.AddComponent<engine::BoxCollider>()->Size = {6, 2, 1};
                     },
                     true, true},
        ColliderCase{"scaledSphere",
                     [](SceneObject& o) {
                         o.GetTransform().SetLocalScale({2, 2, 2});
                         o.AddComponent<engine::SphereCollider>()->Radius = 1;
                     },
                     true, true},
        ColliderCase{"lyingCapsule",
                     [](SceneObject& o) {
                         auto c = o.AddComponent<engine::CapsuleCollider>();
                         c->Direction = 2;
                         c->Height = 6;
                         c->Radius = 0.6f;
                     },
                     true, true},
        ColliderCase{"standingCapsule", [](SceneObject& o) { o.AddComponent<engine::CapsuleCollider>()->Radius = 1.5f; },
                     true, true},
        ColliderCase{"trigger",
                     [](SceneObject& o) {
                         auto b = o.AddComponent<engine::BoxCollider>();
                         b->Size = {4, 2, 4};
                         // The box lies across the walker's line and is marked as an obstacle, so
                         // a straight path can come only from its being a trigger.
                         b->IsTrigger = true;
                     },
                     true, false},
        ColliderCase{"unmarked", [](SceneObject& o) { o.AddComponent<engine::BoxCollider>()->Size = {4, 2, 4}; }, false,
                     false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Footprints, CollidersSeenFromAbove) {
    engine::ColliderVolume box;
    box.shape = engine::ColliderShape::Box;
    box.center = {1, 2, 3};
    const float d = 0.70710678f;
    // The axes are unit vectors turned 45 degrees about y, which is why the components are the
    // square root of one half.
    box.axes[0] = {d, 0, -d};
    box.axes[1] = {0, 1, 0};
    box.axes[2] = {d, 0, d};
    box.halfExtents = {2, 5, 1};
    engine::ColliderVolume lying = box;  // on its side: its own z axis points up
    lying.axes[0] = {1, 0, 0};
    lying.axes[1] = {0, 0, -1};
    lying.axes[2] = {0, 1, 0};
    engine::ColliderVolume capsule;
    capsule.shape = engine::ColliderShape::Capsule;
    capsule.radius = 0.5f;
    // Seen from above, the segment from x = 0 to 4 has its middle at 2 and half a length of 2; the
    // radius of 0.5 at the ends makes that 2.5, and across it is 0.5.
    capsule.segmentA = {0, 1, 0};
    capsule.segmentB = {4, 1, 0};

    std::vector<engine::ObstacleFootprint> out;
    engine::AppendFootprint(box, out);
    engine::AppendFootprint(lying, out);
    engine::AppendFootprint(capsule, out);
    ASSERT_EQ(out.size(), 3u);
    // Ground points hold world x and z, so the centre (1, 2, 3) becomes (1, 3) and the height is
    // dropped.
    EXPECT_EQ(out[0].center, (Vec2{1, 3}));
    EXPECT_EQ(out[0].halfSize, (Vec2{2, 1}));
    EXPECT_NEAR(out[0].axis.x, d, 1e-6f);
    EXPECT_NEAR(out[0].axis.y, -d, 1e-6f);
    EXPECT_EQ(out[1].halfSize, (Vec2{2, 5}));  // x stays along x, its y now lies along z
    EXPECT_EQ(out[2].center, (Vec2{2, 0}));
    EXPECT_EQ(out[2].halfSize, (Vec2{2.5f, 0.5f}));
    EXPECT_EQ(out[2].axis, (Vec2{1, 0}));
}

TEST_F(NavScene, WithoutASurfacePathsAreStraightAndItSaysSo) {
    // Load would add walkable ground, so this test sets up its own scene without a surface.
    rt.SetBuildList({{"bare", "", [](engine::Scene& s) {
                          auto& o = s.CreateObject("Walker");
                          o.AddComponent<PathPlanner>();
                          o.AddComponent<NavigationAgent>();
                      }}});
    rt.LoadSceneNow(0);
    auto planner = Scene().Find<PathPlanner>();
    NavPath path;
    planner->StartPath({0, 0, 0}, {3, 0, 4}, [&](const NavPath& p) { path = p; });
    EXPECT_TRUE(path.found);
    EXPECT_EQ(path.corners, (std::vector<Vec3>{{0, 0, 0}, {3, 0, 4}}));
    // The missing surface does not make the request fail: the path counts as found and goes
    // straight from start to goal, and the warning is the one sign that no ground was consulted.
    EXPECT_TRUE(logs.Contains(engine::LogLevel::Warning, "has no active NavigationSurface"));
}

TEST_F(NavScene, ASceneFilePlacesGroundObstaclesAndAgentsWithTheirFields) {
    // Here the entry names a file and leaves the builder empty, the reverse of the entries Load
    // makes.
    rt.SetBuildList({{"street", std::string(CROWD_SOURCE_DIR) + "/tests/nav/fixtures/street.json", {}}});
    rt.LoadSceneNow(0);
    auto agent = Scene().Find<NavigationAgent>();
    ASSERT_TRUE(agent);
    EXPECT_EQ(agent->MaxSpeed, 6);
    EXPECT_EQ(agent->MaxAcceleration, 20);
    EXPECT_EQ(agent->Radius, 0.75f);
    EXPECT_FALSE(agent->UpdateRotation);
    // Geometry is asked for by agent radius, so this must be the radius read from the file for the
    // checks to concern the ground this agent walks on.
    const engine::NavigationGeometry* geometry = engine::NavigationWorld::Of(Scene()).Geometry(0.75f);
    ASSERT_NE(geometry, nullptr);
    EXPECT_EQ(geometry->CellSize(), 0.5f);
    // The block, turned a quarter about y, lies along z: 2 wide in x, 12 long in z.
    EXPECT_FALSE(geometry->IsWalkable({0, 0, 5.5f}));
    // The block reaches x = 1 and the radius adds 0.75, so the ground is free from 1.75 on.
    // Without the quarter turn both answers would be reversed.
    EXPECT_TRUE(geometry->IsWalkable({2, 0, 0}));
    NavPath path;
    Scene().Find<PathPlanner>()->StartPath(agent->GetTransform().Position(), {6, 0, 0},
                                           [&](const NavPath& p) { path = p; });
    ASSERT_TRUE(path.found);
    const std::vector<engine::ObstacleFootprint> block{engine::ObstacleFootprint::Box({0, 0}, {1, 6})};
    ExpectClearOf(path, block, 0.75f);
    Frames(60 * 4);
    EXPECT_TRUE(agent->ReachedEnd());
    EXPECT_EQ(Flat(agent->GetTransform().Position()), (Vec2{6, 0}));
}

TEST_F(NavScene, SurfacesAddUpAndTurnWithTheirObjects) {
    rt.SetBuildList({{"two", "", [](engine::Scene& s) {
                          // A square turned 45° (a diamond reaching x = ±7.07), and a strip east of it.
                          auto& a = s.CreateObject("Diamond");
                          a.GetTransform().SetRotation(engine::Quat::Euler(0, 45, 0));
                          a.AddComponent<NavigationSurface>()->Size = {10, 0, 10};
                          auto& b = s.CreateObject("Strip");
                          b.GetTransform().SetPosition({12, 0, 0});
                          // The strip covers x from 6 to 18 and overlaps the diamond's corner at
                          // 7.07, so the two surfaces join into one ground.
                          b.AddComponent<NavigationSurface>()->Size = {12, 0, 2};
                      }}});
    rt.LoadSceneNow(0);
    const engine::NavigationGeometry* g = engine::NavigationWorld::Of(Scene()).Geometry(0.5f);
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(g->IsWalkable({0, 0, 5.5f}));   // inside the diamond, outside the unturned square
    EXPECT_FALSE(g->IsWalkable({4.5f, 0, 4.5f}));  // inside the unturned square, outside the diamond
    EXPECT_TRUE(g->IsWalkable({15, 0, 0}));
    NavPath path;
    g->FindPath({-5, 0, 0}, {16, 0, 0}, path);
    EXPECT_TRUE(path.found) << Describe(path);
    // Two corners mean a straight path from one surface to the other, so the seam between them
    // costs no detour.
    EXPECT_EQ(path.corners.size(), 2u) << Describe(path);
}

TEST_F(NavScene, ComponentsAreRegisteredWithTheirFields) {
    struct Expect {
        const char* cls;
        std::vector<const char*> fields;
    };
    // The names are those scene files use for classes and fields, so renaming a member without its
    // registered name keeping up shows here. PathPlanner lists no fields, so only its registration
    // is checked.
    const std::vector<Expect> table{{"NavigationAgent", {"MaxSpeed", "MaxAcceleration", "CanMove", "Radius", "UpdateRotation"}},
                                    {"NavigationSurface", {"Size", "CellSize"}},
                                    {"NavigationObstacle", {"Center", "Size"}},
                                    {"PathPlanner", {}}};
    for (const auto& e : table) {
        const engine::ClassDesc* desc = rt.Registry().Find(e.cls);
        // Stops the test here if a class is missing, since the lines below use the pointer.
        ASSERT_NE(desc, nullptr) << e.cls;
        EXPECT_FALSE(desc->Scripted()) << e.cls;
        for (const char* f : e.fields) EXPECT_NE(desc->FindField(f), nullptr) << e.cls << "." << f;
    }
}

}  // namespace
}  // namespace nav_test
