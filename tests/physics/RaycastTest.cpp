// Ray casts: the first hit along a ray of any length, layer masks, triggers, rays that start inside a
// collider, degenerate directions and the accuracy of the hit point.

#include "tests/physics/PhysicsTest.h"

namespace physics_test {
namespace {

using engine::Ray;
using engine::RaycastHit;
using engine::SceneObject;
using engine::Vec3;

class RaycastTest : public PhysicsTest {
public:
    // A solid box without a listener. position is its centre, so a wall at x = 10 that is 1 thick
    // has its faces at 9.5 and 10.5; the distances expected below follow from this.
    SceneObject& Wall(const std::string& name, Vec3 position, Vec3 size, int layer = 9) {
        SceneObject& o = Scene().CreateObject(name);
        o.GetTransform().SetPosition(position);
        o.SetLayer(layer);
        Box(o, size, false);
        return o;
    }
    // The defaults set no distance limit, allow every mask bit and include triggers, so a test
    // spells out only the limit it is about.
    [[nodiscard]] bool Cast(Ray ray, RaycastHit& hit, float maxDistance = engine::kInfinity, std::uint32_t mask = ~0u,
                            engine::TriggerQuery triggers = engine::TriggerQuery::Include) {
        return engine::Raycast(Scene(), ray, hit, maxDistance, mask, triggers);
    }
    // Gives a name even for a miss, so that a failed comparison prints what was hit instead.
    [[nodiscard]] std::string FirstHit(Ray ray, std::uint32_t mask = ~0u,
                                       engine::TriggerQuery triggers = engine::TriggerQuery::Include) {
        RaycastHit hit;
        return Cast(ray, hit, engine::kInfinity, mask, triggers) ? hit.object->Name() : "nothing";
    }
};

TEST_F(RaycastTest, TheNearestColliderIsHitWhateverItsRegistrationOrder) {
    Load();
    // The nearest wall is registered second of three, so neither taking the first nor taking the
    // last registered would pass.
    Wall("far", {30, 0, 0}, {1, 4, 4});
    Wall("near", {10, 0, 0}, {1, 4, 4});
    Wall("middle", {20, 0, 0}, {1, 4, 4});
    Frames(1);
    RaycastHit hit;
    // An ASSERT, because the lines below follow hit.object, which a miss leaves empty.
    ASSERT_TRUE(Cast({{0, 0, 0}, {1, 0, 0}}, hit));
    EXPECT_EQ(hit.object->Name(), "near");
    EXPECT_EQ(hit.collider.Get(), hit.object->GetComponent<engine::BoxCollider>().Get());
    EXPECT_FLOAT_EQ(hit.distance, 9.5f);
    EXPECT_EQ(hit.point, (Vec3{9.5f, 0, 0}));
    EXPECT_EQ(hit.normal, (Vec3{-1, 0, 0}));
    // Looking back from x = 40, the face of far at 30.5 comes first.
    EXPECT_EQ(FirstHit({{40, 0, 0}, {-1, 0, 0}}), "far");
}

TEST_F(RaycastTest, AMissClearsTheHit) {
    Load();
    Wall("wall", {10, 0, 0}, {1, 4, 4});
    Frames(1);
    RaycastHit hit;
    ASSERT_TRUE(Cast({{0, 0, 0}, {1, 0, 0}}, hit));
    // The same hit is used again while it still holds the wall from the cast above; otherwise the
    // checks for empty fields would prove nothing.
    EXPECT_FALSE(Cast({{0, 0, 0}, {-1, 0, 0}}, hit)) << "the wall is behind";
    EXPECT_FALSE(hit.object);
    EXPECT_FALSE(hit.collider);
    EXPECT_EQ(hit.distance, 0);
    // The wall is 4 high about y = 0, so its top is at 2 and a ray at 3 clears it.
    EXPECT_FALSE(Cast({{0, 3, 0}, {1, 0, 0}}, hit)) << "passes over the wall";
    // The near face is at 9.5. This limit and the next lie on either side of the rule that a hit
    // at exactly maxDistance counts.
    EXPECT_FALSE(Cast({{0, 0, 0}, {1, 0, 0}}, hit, 9.4f)) << "stops short of the wall";
    EXPECT_TRUE(Cast({{0, 0, 0}, {1, 0, 0}}, hit, 9.5f)) << "reaches the wall's face exactly";
}

TEST_F(RaycastTest, TheLayerMaskChoosesWhatCanBeHit) {
    Load();
    Wall("crate", {5, 0, 0}, {1, 1, 1}, 0);
    Wall("boundary", {20, 0, 0}, {1, 10, 10}, 9);
    Wall("ignored", {10, 0, 0}, {1, 1, 1}, 31);
    Frames(1);
    const Ray ray{{0, 0, 0}, {1, 0, 0}};
    EXPECT_EQ(FirstHit(ray), "crate");
    // 512 is 1 << 9, so the ray passes the nearer boxes at 5 and 10 and reaches the wall at 20.
    EXPECT_EQ(FirstHit(ray, 512u), "boundary") << "walls on layer 9, mask 512";
    EXPECT_EQ(FirstHit(ray, 1u << 31), "ignored");
    EXPECT_EQ(FirstHit(ray, 0u), "nothing");
    // Every bit but that of layer 9: the crate on layer 0 is still the nearest.
    EXPECT_EQ(FirstHit(ray, ~512u), "crate");
}

TEST_F(RaycastTest, ALayerOutsideTheMaskBitsIsNeverHit) {
    Load();
    // The two nearer boxes are on layers that have no bit in a 32-bit mask, so even a mask of all
    // ones must pass them over for the one at 7. Shifting by 32 or by -1 is undefined in C++, so
    // such layers cannot be tested by a shift alone.
    Wall("beyond", {5, 0, 0}, {1, 1, 1}, 32);
    Wall("negative", {6, 0, 0}, {1, 1, 1}, -1);
    Wall("last", {7, 0, 0}, {1, 1, 1}, 31);
    Frames(1);
    EXPECT_EQ(FirstHit({{0, 0, 0}, {1, 0, 0}}), "last");
}

TEST_F(RaycastTest, TriggersAreHitUnlessIgnored) {
    Load();
    SceneObject& zone = Object("zone", {5, 0, 0});
    // The sphere's front is at x = 4, well before the wall's at 9.5, so only ignoring triggers can
    // bring the wall forward.
    Sphere(zone, 1, true);
    Wall("wall", {10, 0, 0}, {1, 4, 4});
    Frames(1);
    const Ray ray{{0, 0, 0}, {1, 0, 0}};
    EXPECT_EQ(FirstHit(ray), "zone");
    EXPECT_EQ(FirstHit(ray, ~0u, engine::TriggerQuery::Ignore), "wall");
}

TEST_F(RaycastTest, ARayStartingInsideAColliderPassesOutOfIt) {
    Load();
    Wall("around", {0, 0, 0}, {4, 4, 4});
    Wall("beyond", {10, 0, 0}, {1, 4, 4});
    // Box, sphere and capsule all stand at the origin, so one ray from there tries the rule on
    // each kind of shape.
    SceneObject& ball = Scene().CreateObject("ball");
    Sphere(ball, 1, false);
    SceneObject& pill = Scene().CreateObject("pill");
    pill.AddComponent<engine::CapsuleCollider>();
    Frames(1);
    EXPECT_EQ(FirstHit({{0, 0, 0}, {1, 0, 0}}), "beyond");
    EXPECT_EQ(FirstHit({{0, 0, 0}, {0, 1, 0}}), "nothing");
    // x = -2 lies exactly on the box's face: a start on the surface with the ray heading in counts
    // as a hit, unlike a start inside.
    EXPECT_EQ(FirstHit({{-2, 0, 0}, {1, 0, 0}}), "around") << "from the surface, heading in";
}

TEST_F(RaycastTest, DegenerateRaysHitNothing) {
    Load();
    // From x = -10 along +x this wall is hit at distance 8, so each miss below is owed to the one
    // bad value in its cast.
    Wall("wall", {0, 0, 0}, {4, 4, 4});
    Frames(1);
    RaycastHit hit;
    EXPECT_FALSE(Cast({{-10, 0, 0}, {0, 0, 0}}, hit)) << "a zero direction";
    EXPECT_FALSE(Cast({{-10, 0, 0}, {std::nanf(""), 0, 0}}, hit));
    EXPECT_FALSE(Cast({{std::nanf(""), 0, 0}, {1, 0, 0}}, hit));
    EXPECT_FALSE(Cast({{-10, 0, 0}, {1, 0, 0}}, hit, -1));
    // The direction is 7 long, yet the distance must be the 8 units from -10 to the face at -2,
    // not 8 / 7.
    ASSERT_TRUE(Cast({{-10, 0, 0}, {7, 0, 0}}, hit)) << "any length of direction";
    EXPECT_FLOAT_EQ(hit.distance, 8) << "distances are in scene units";
}

TEST_F(RaycastTest, RaysOfAnyLengthAndDirection) {
    Load();
    Wall("east", {10000, 0, 0}, {1, 4, 4});
    // Its top is at y = -0.5, so the level rays at y = 0 pass above it, and it ends at 2500 on x
    // and z, short of the other two walls.
    SceneObject& ground = Wall("ground", {0, -1, 0}, {5000, 1, 5000}, 0);  // larger than the grid takes
    (void)ground;
    Wall("north", {0, 0, 7000}, {4, 4, 1});
    Frames(1);
    RaycastHit hit;
    ASSERT_TRUE(Cast({{0, 0, 0}, {1, 0, 0}}, hit));
    EXPECT_EQ(hit.object->Name(), "east");
    EXPECT_FLOAT_EQ(hit.distance, 9999.5f);
    EXPECT_EQ(FirstHit({{0, 5, 0}, {0, -1, 0}}), "ground") << "straight down";
    EXPECT_EQ(FirstHit({{0, 0, 0}, {0, 0, 1}}), "north");
    EXPECT_EQ(FirstHit({{0, 0, 20000}, {0, 0, -1}}), "north") << "from outside every collider's cells";
    // Equal steps on x and z bring the ray to the face at z = 6999.5 with x = -0.5, inside the
    // wall's 4 units of width.
    EXPECT_EQ(FirstHit({{-1000, 0, 6000}, {0.5f, 0, 0.5f}}), "north") << "diagonally across many cells";
}

struct Accuracy {
    const char* name;
    engine::ColliderShape kind;
    float yaw;  // degrees about y
    Ray ray;
    Vec3 point, normal;
};

TEST_F(RaycastTest, HitPointsAndNormals) {
    // The sine and cosine of 45 degrees. A box of size 2 turned that far has its edge at sqrt(2) =
    // 2s from the centre, while the middle of a face stays 1 away, at (-s, 0, -s).
    const float s = std::sqrt(0.5f);
    // The off-centre cases use a 0.6, 0.8, 1 triangle: a ray at y = 0.6 meets the unit sphere at x
    // = -0.8. The capsule's upper cap is centred at y = 1 (half of height 4, less the radius), so
    // a ray at y = 1.6 is again 0.6 above a centre and meets it at -0.8.
    const Accuracy cases[] = {
        {"box face", engine::ColliderShape::Box, 0, {{-50, 0.3f, 0.2f}, {1, 0, 0}}, {-1, 0.3f, 0.2f}, {-1, 0, 0}},
        {"box from above", engine::ColliderShape::Box, 0, {{0.5f, 30, -0.5f}, {0, -1, 0}}, {0.5f, 1, -0.5f}, {0, 1, 0}},
        {"turned box's corner edge (either face's normal)", engine::ColliderShape::Box, 45, {{-50, 0, 0}, {1, 0, 0}},
         {-2 * s, 0, 0}, {}},
        {"turned box's face", engine::ColliderShape::Box, 45, {{-50, 0, -50}, {s, 0, s}}, {-s, 0, -s}, {-s, 0, -s}},
        {"sphere", engine::ColliderShape::Sphere, 0, {{0, 0, -80}, {0, 0, 1}}, {0, 0, -1}, {0, 0, -1}},
        {"sphere off centre", engine::ColliderShape::Sphere, 0, {{-50, 0.6f, 0}, {1, 0, 0}}, {-0.8f, 0.6f, 0}, {-0.8f, 0.6f, 0}},
        {"capsule side", engine::ColliderShape::Capsule, 0, {{-50, 0.7f, 0}, {1, 0, 0}}, {-1, 0.7f, 0}, {-1, 0, 0}},
        {"capsule cap", engine::ColliderShape::Capsule, 0, {{0, 60, 0}, {0, -1, 0}}, {0, 2, 0}, {0, 1, 0}},
        {"capsule cap, slanted", engine::ColliderShape::Capsule, 0, {{-50, 1.6f, 0}, {1, 0, 0}}, {-0.8f, 1.6f, 0},
         {-0.8f, 0.6f, 0}},
    };
    for (const Accuracy& k : cases) {
        SCOPED_TRACE(k.name);
        Load();
        // Box of size 2, sphere of radius 1, upright capsule of radius 1 and height 4: all reach 1 from
        // the centre sideways.
        SceneObject& o = Scene().CreateObject("target");
        o.GetTransform().SetRotation(engine::Quat::Euler(0, k.yaw, 0));
        if (k.kind == engine::ColliderShape::Box) Box(o, {2, 2, 2}, false);
        if (k.kind == engine::ColliderShape::Sphere) Sphere(o, 1, false);
        // Direction keeps its default, and the expected points rely on that being upright.
        if (k.kind == engine::ColliderShape::Capsule) {
            auto c = o.AddComponent<engine::CapsuleCollider>();
            c->Radius = 1;
            c->Height = 4;
        }
        Frames(1);
        RaycastHit hit;
        // A miss here ends the whole test, not just this case, since there would be no point or
        // normal to compare.
        ASSERT_TRUE(Cast(k.ray, hit));
        EXPECT_NEAR(hit.point.x, k.point.x, 1e-4f);
        EXPECT_NEAR(hit.point.y, k.point.y, 1e-4f);
        EXPECT_NEAR(hit.point.z, k.point.z, 1e-4f);
        // Ties distance to the point actually found, so the two cannot drift apart even within the
        // tolerance of the table.
        EXPECT_NEAR(hit.distance, engine::Distance(k.ray.origin, hit.point), 1e-4f);
        EXPECT_NEAR(hit.normal.Length(), 1, 1e-5f);
        // A zero normal in the table marks a hit on an edge, where two answers are right; only its
        // unit length, checked above, is required.
        if (k.normal == Vec3{}) continue;
        EXPECT_NEAR(hit.normal.x, k.normal.x, 1e-4f);
        EXPECT_NEAR(hit.normal.y, k.normal.y, 1e-4f);
        EXPECT_NEAR(hit.normal.z, k.normal.z, 1e-4f);
    }
}

TEST_F(RaycastTest, OnlyActiveEnabledLivingCollidersAreHit) {
    Load();
    SceneObject& first = Wall("first", {5, 0, 0}, {1, 4, 4});
    SceneObject& second = Wall("second", {10, 0, 0}, {1, 4, 4});
    Wall("third", {15, 0, 0}, {1, 4, 4});
    Frames(1);
    const Ray ray{{0, 0, 0}, {1, 0, 0}};
    // From here until the Destroy no frame runs, so the casts must read each collider's state as
    // it is now.
    first.GetComponent<engine::BoxCollider>()->SetEnabled(false);
    EXPECT_EQ(FirstHit(ray), "second") << "seen at once, not only after the next step";
    second.SetActive(false);
    EXPECT_EQ(FirstHit(ray), "third");
    first.GetComponent<engine::BoxCollider>()->SetEnabled(true);
    EXPECT_EQ(FirstHit(ray), "first");
    Scene().Destroy(first);
    // The destroyed object is gone once the frame has run. second is still inactive, so the ray
    // goes on to third.
    Frames(1);
    EXPECT_EQ(FirstHit(ray), "third");
}

TEST_F(RaycastTest, CollidersAreSeenWhereTheLastStepFoundThem) {
    Load();
    SceneObject& crate = Wall("crate", {5, 0, 0}, {1, 1, 1});
    EXPECT_EQ(FirstHit({{0, 0, 0}, {1, 0, 0}}), "crate") << "created since the last step: seen where it stands";
    Frames(1);
    // A move waits for the next step, unlike enabling or a change of layer: the object is at z =
    // 5, but rays still find its collider at x = 5.
    MoveTo(crate, {0, 0, 5});
    EXPECT_EQ(FirstHit({{0, 0, 0}, {1, 0, 0}}), "crate") << "moved since the step";
    Frames(1);
    EXPECT_EQ(FirstHit({{0, 0, 0}, {1, 0, 0}}), "nothing");
    EXPECT_EQ(FirstHit({{0, 0, 0}, {0, 0, 1}}), "crate");
}

TEST_F(RaycastTest, AmongEquallyNearHitsTheEarlierRegisteredWins) {
    Load();
    Wall("first", {5, 0, 0}, {1, 1, 1});
    Wall("second", {5, 0, 0}, {1, 1, 1});
    Frames(1);
    EXPECT_EQ(FirstHit({{0, 0, 0}, {1, 0, 0}}), "first");
    // Cast from the far side as well, so that the winner cannot depend on the direction in which
    // the ray crosses the two.
    EXPECT_EQ(FirstHit({{10, 0, 0}, {-1, 0, 0}}), "first");
}

TEST_F(RaycastTest, ASceneWithoutCollidersHitsNothing) {
    Load();
    Frames(1);
    RaycastHit hit;
    EXPECT_FALSE(Cast({{0, 0, 0}, {1, 0, 0}}, hit));
}

TEST_F(RaycastTest, TheWorldListsItsColliders) {
    Load();
    SceneObject& a = Wall("a", {5, 0, 0}, {1, 1, 1});
    SceneObject& b = Scene().CreateObject("b");
    // This must come before the collider is added: it is adding to an inactive object that keeps b
    // off the list, whereas a, disabled after its collider was added, stays on it.
    b.SetActive(false);
    Sphere(b, 1, false);  // not created while inactive: not listed
    SceneObject& c = Object("c");
    Sphere(c, 1, true);
    a.GetComponent<engine::BoxCollider>()->SetEnabled(false);
    // No frame has run, so the list must already hold colliders that no step has seen.
    const auto colliders = engine::PhysicsWorld::Of(Scene()).Colliders();
    ASSERT_EQ(colliders.size(), 2u);
    EXPECT_EQ(colliders[0]->Owner().Name(), "a") << "disabled ones too, in registration order";
    EXPECT_EQ(colliders[1]->Owner().Name(), "c");
}

}  // namespace
}  // namespace physics_test
