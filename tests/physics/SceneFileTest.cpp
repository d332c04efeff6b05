// Colliders placed by scene files, with their authored fields, and copied with their objects.

#include "engine/scene_io/Instantiate.h"
#include "engine/scene_io/SceneLoader.h"
#include "tests/physics/PhysicsTest.h"

namespace physics_test {
namespace {

// These tests load JSON scenes from the fixtures folder and check that the collider fields written
// there reach the components, then that a copied collider is a separate one with equal fields.
// Fixture builds each path from the source directory, so the working directory doesn't matter. A
// field of the wrong type has to stop the load with an error that names both field and component.
std::string Fixture(const std::string& name) { return std::string(CROWD_SOURCE_DIR) + "/tests/physics/fixtures/" + name; }

class SceneFileTest : public PhysicsTest {
public:
    // Registered before a test body can call LoadSceneNow, because the loaded scene carries
    // listeners and the loader needs their description by then.
    SceneFileTest() { rt.Registry().Add(TriggerListener::Desc()); }
};

TEST_F(SceneFileTest, AuthoredFieldsShapeTheColliders) {
    rt.SetBuildList({{"level", Fixture("colliders.json"), {}}});
    rt.LoadSceneNow(0);
    const auto finish = Scene().Find<engine::BoxCollider>();
    ASSERT_TRUE(finish);
    EXPECT_TRUE(finish->IsTrigger);
    EXPECT_EQ(finish->Center, (engine::Vec3{0, 1, 0}));
    EXPECT_EQ(finish->Size, (engine::Vec3{10, 2, 1}));
    const auto leader = Scene().Find<engine::CapsuleCollider>();
    ASSERT_TRUE(leader);
    EXPECT_FALSE(leader->IsTrigger);
    EXPECT_FLOAT_EQ(leader->Radius, 0.4f);
    EXPECT_FLOAT_EQ(leader->Height, 1.8f);
    EXPECT_EQ(leader->Direction, 1);
    EXPECT_FLOAT_EQ(Scene().Find<engine::SphereCollider>()->Radius, 1.5f);
    EXPECT_EQ(engine::PhysicsWorld::Of(Scene()).ColliderCount(), 4u);

    // The leader walks into the finish line; the wall on layer 9, turned to run along z, stops a ray.
    Frames(1);
    EXPECT_THAT(TakeRecord(), ::testing::IsEmpty());
    leader->Owner().GetTransform().SetPosition({0, 0, 19.2f});
    Frames(1);
    EXPECT_THAT(TakeRecord(), ::testing::ElementsAre("finish.Entry(Leader)"));
    engine::RaycastHit hit;
    // The mask 512 is 1 << 9, so the ray sees layer 9 alone. It starts at the leader's new x and
    // z, and without the mask a nearer collider could answer instead of the wall.
    ASSERT_TRUE(engine::Raycast(Scene(), {{0, 1, 19.2f}, {1, 0, 0}}, hit, engine::kInfinity, 512u));
    EXPECT_EQ(hit.object->Name(), "WallEast");
    EXPECT_NEAR(hit.point.x, 29.5f, 1e-4f);
}

TEST_F(SceneFileTest, AFieldOfTheWrongTypeIsRefused) {
    rt.SetBuildList({{"level", Fixture("bad_collider.json"), {}}});
    try {
        rt.LoadSceneNow(0);
        // FAIL records the failure and returns, so the test passes only through the catch below.
        FAIL() << "loaded";
    } catch (const engine::SceneError& e) {
        EXPECT_THAT(e.what(), ::testing::HasSubstr("Size"));
        EXPECT_THAT(e.what(), ::testing::HasSubstr("BoxCollider"));
    }
}

TEST_F(SceneFileTest, CopiesKeepTheirShapeAndRegisterOnTheirOwn) {
    Load();
    engine::SceneObject& original = Scene().CreateObject("original");
    auto capsule = original.AddComponent<engine::CapsuleCollider>();
    capsule->IsTrigger = true;
    // Radius and Height differ from the 0.5 and 2 of a fresh capsule, so a copy that fell back to
    // defaults would show.
    capsule->Radius = 0.3f;
    capsule->Height = 3;
    capsule->Direction = 2;
    capsule->Center = {0, 1, 0};
    const auto copy = engine::Instantiate(*capsule);
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.Get(), capsule.Get());
    EXPECT_TRUE(copy->IsTrigger);
    EXPECT_FLOAT_EQ(copy->Radius, 0.3f);
    EXPECT_FLOAT_EQ(copy->Height, 3);
    EXPECT_EQ(copy->Direction, 2);
    EXPECT_EQ(copy->Center, (engine::Vec3{0, 1, 0}));
    EXPECT_EQ(copy->World(), capsule->World());
    // Two colliders means the copy was registered in the same world as an entry of its own.
    EXPECT_EQ(engine::PhysicsWorld::Of(Scene()).ColliderCount(), 2u);
}

}  // namespace
}  // namespace physics_test
