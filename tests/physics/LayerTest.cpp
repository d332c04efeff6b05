// Which layers meet: pairs of layers the world is told to keep apart are never reported, and a change
// of an object's layer, or of which layers meet, counts from the next step like a move.

#include "tests/physics/PhysicsTest.h"

namespace physics_test {
namespace {

using engine::SceneObject;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class LayerTest : public PhysicsTest {
public:
    // Looked up on every call, because Load replaces the scene and a kept reference would belong
    // to the earlier one.
    engine::PhysicsWorld& World() { return engine::PhysicsWorld::Of(Scene()); }
    // Two overlapping trigger spheres on layers a and b.
    std::pair<SceneObject*, SceneObject*> Pair(int a, int b) {
        // The centres are 0.5 apart and the radii add up to 2, so only the layers decide whether
        // the pair is reported. first is made before second, and the expected records name them in
        // that order.
        SceneObject& first = Object("first");
        first.SetLayer(a);
        Sphere(first, 1, true);
        SceneObject& second = Object("second", {0.5f, 0, 0});
        second.SetLayer(b);
        Sphere(second, 1, true);
        return {&first, &second};
    }
};

TEST_F(LayerTest, PairsOfLayersThatDoNotMeetAreNeverReported) {
    struct Case {
        const char* what;
        int a, b;                             // the two colliders' layers
        std::vector<std::pair<int, int>> apart;  // layer pairs told not to meet
        bool reported;
    };
    const Case cases[] = {
        {"every layer meets every other at first", 3, 3, {}, true},
        {"one layer kept apart from itself", 3, 3, {{3, 3}}, false},
        {"two layers kept apart", 3, 4, {{4, 3}}, false},
        {"a layer kept from itself still meets others", 3, 4, {{3, 3}, {4, 4}}, true},
        {"the other pair of layers is kept apart", 3, 4, {{3, 5}}, true},
        {"kept apart, told either way round", 0, 31, {{0, 31}, {31, 0}}, false},
        {"a layer outside 0..31 meets every layer", 40, 3, {{3, 3}}, true},
        {"a negative layer too", -1, -1, {{0, 0}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs a scene of its own: were 3 and 4 still apart from the third case, the
        // fourth, which expects them to meet, would fail.
        Load();
        for (const auto& [x, y] : c.apart) World().SetLayersMeet(x, y, false);
        (void)Pair(c.a, c.b);
        Frames(1);
        if (c.reported)
            EXPECT_THAT(TakeRecord(), ElementsAre("first.Entry(second)", "second.Entry(first)"));
        else
            EXPECT_THAT(TakeRecord(), IsEmpty());
        // The query must agree with what the step reported. It also takes 40 and -1, which
        // SetLayersMeet refuses.
        EXPECT_EQ(World().LayersMeet(c.a, c.b), c.reported);
        EXPECT_EQ(World().LayersMeet(c.b, c.a), c.reported) << "meeting goes both ways";
    }
}

TEST_F(LayerTest, TheMeetingOfTwoLayersIsUndoneByMeetingAgain) {
    Load();
    // Parted as (0, 31) and joined as (31, 0): both orders name the same setting, so the last call
    // wins.
    World().SetLayersMeet(0, 31, false);
    World().SetLayersMeet(31, 0, true);
    (void)Pair(0, 31);
    Frames(1);
    EXPECT_THAT(TakeRecord(), ElementsAre("first.Entry(second)", "second.Entry(first)"));
}

TEST_F(LayerTest, MovingBetweenLayersEndsAndBeginsPairsAtTheNextStep) {
    Load();
    World().SetLayersMeet(1, 1, false);
    auto [first, second] = Pair(1, 1);
    Frames(2);
    EXPECT_THAT(TakeRecord(), IsEmpty());

    second->SetLayer(2);
    EXPECT_THAT(TakeRecord(), IsEmpty()) << "nothing is reported outside the physics phase";
    Frames(1);
    EXPECT_THAT(TakeRecord(), ElementsAre("first.Entry(second)", "second.Entry(first)"))
        << "overlapping already: the pair begins when its layers come to meet";
    // An entry is noted once, when the pair begins, and not again while the overlap lasts.
    Frames(1);
    EXPECT_THAT(TakeRecord(), IsEmpty());

    first->SetLayer(2);
    Frames(1);
    EXPECT_THAT(TakeRecord(), IsEmpty()) << "1 and 2, then 2 and 2: layers that meet both times";

    second->SetLayer(1);
    Frames(1);
    EXPECT_THAT(TakeRecord(), IsEmpty()) << "2 and 1 meet too";

    first->SetLayer(1);
    Frames(1);
    EXPECT_THAT(TakeRecord(), ElementsAre("first.Exit(second)", "second.Exit(first)"))
        << "back on one layer that is kept from itself: the pair ends as if one side were switched off";

    // Layer 7 meets layer 1, so a step between these two calls would have begun the pair. Only the
    // layer held when the step runs counts.
    second->SetLayer(7);
    second->SetLayer(1);
    Frames(1);
    EXPECT_THAT(TakeRecord(), IsEmpty()) << "a move between layers undone between two steps";
}

TEST_F(LayerTest, ChangingWhichLayersMeetCountsFromTheNextStep) {
    Load();
    (void)Pair(5, 6);
    // Its centre is 0.5 from first and 1 from second, so it overlaps both. Those two pairs last
    // through every change below, and a note naming third would show that parting 5 and 6 had
    // disturbed them.
    SceneObject& bystander = Object("third", {-0.5f, 0, 0});
    Sphere(bystander, 1, true);  // layer 0: meets both throughout
    // This step begins all three pairs. Their entries are dropped so that the records below hold
    // only the changes between first and second.
    Frames(1);
    (void)TakeRecord();

    World().SetLayersMeet(6, 5, false);
    Frames(1);
    EXPECT_THAT(TakeRecord(), ElementsAre("first.Exit(second)", "second.Exit(first)"));
    World().SetLayersMeet(5, 6, true);
    Frames(1);
    EXPECT_THAT(TakeRecord(), ElementsAre("first.Entry(second)", "second.Entry(first)"));
    World().SetLayersMeet(5, 6, false);
    World().SetLayersMeet(5, 6, true);
    Frames(1);
    EXPECT_THAT(TakeRecord(), IsEmpty()) << "told apart and together again between two steps";
}

TEST_F(LayerTest, RayCastsSeeEveryLayerTheirMaskNames) {
    Load();
    World().SetLayersMeet(2, 2, false);
    SceneObject& target = Object("target", {0, 0, 5});
    target.SetLayer(2);
    Sphere(target, 1, false);
    Frames(1);
    engine::RaycastHit hit;
    EXPECT_TRUE(engine::Raycast(Scene(), {{0, 0, 0}, {0, 0, 1}}, hit, engine::kInfinity, 1u << 2))
        << "keeping a layer from itself is no matter for rays";
    // No frame runs after this, so both casts below must go by the object's present layer: the bit
    // for 3 hits and the bit for 2 misses.
    target.SetLayer(3);
    EXPECT_TRUE(engine::Raycast(Scene(), {{0, 0, 0}, {0, 0, 1}}, hit, engine::kInfinity, 1u << 3))
        << "a ray sees the layer an object has now, though the grid holds it under its last one";
    EXPECT_FALSE(engine::Raycast(Scene(), {{0, 0, 0}, {0, 0, 1}}, hit, engine::kInfinity, 1u << 2));
}

TEST_F(LayerTest, LayersOutsideTheRangeAreRefusedByName) {
    Load();
    // One bad layer in each position: 32 is just above the range and -1 just below it.
    for (const auto& [a, b] : {std::pair{32, 0}, std::pair{0, -1}}) {
        try {
            World().SetLayersMeet(a, b, false);
            // Reached only if the call did not throw. It does not end the test, so the other pair
            // is still tried.
            ADD_FAILURE() << "layers " << a << " and " << b << " were taken";
        } catch (const std::out_of_range& e) {
            // Picks whichever layer is out of range: for (32, 0) the message must name 32, for (0,
            // -1) a is fine and it must name -1.
            EXPECT_THAT(e.what(), ::testing::HasSubstr("layer " + std::to_string(a < 0 || a > 31 ? a : b) +
                                                       " is outside 0..31"));
        }
    }
    EXPECT_TRUE(World().LayersMeet(0, 0)) << "a refused call changes nothing";
}

}  // namespace
}  // namespace physics_test
