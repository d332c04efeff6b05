// Overlap of box, sphere and capsule colliders as placed by their objects (rotation, scale, centre
// offset), at and just past the touching distance. Each case is checked on the volumes and through the
// world's trigger report, so that the grid never loses a pair the exact test finds.

#include "tests/physics/PhysicsTest.h"

namespace physics_test {
namespace {

using engine::Vec3;

// A table of shape pairs, each with the expected answer, is run through two routes that must
// agree: the exact overlap test on the computed volumes, and the entries reported after one frame
// of the running world. A Shape is a plain description of a collider and its object's placement;
// the builder functions and the chained modifiers fill it, and Place turns it into real
// components. Two further tests check the computed volume itself, under a parent's transform and
// as world bounds.
struct Shape {
    engine::ColliderShape kind = engine::ColliderShape::Sphere;
    Vec3 position;
    Vec3 size{1, 1, 1};  // box
    float radius = 0.5f;  // sphere, capsule
    float height = 2;     // capsule
    int direction = 1;    // capsule
    Vec3 euler;           // the object's rotation, degrees
    Vec3 scale{1, 1, 1};  // the object's scale
    Vec3 center;          // the collider's offset

    // The modifiers work on a copy and return it, so a table row can chain them, as in
    // BoxAt(...).Offset(...).Turned(...). The order of the chain has no effect, since each one
    // sets a different field.
    [[nodiscard]] Shape Turned(Vec3 e) const {
        Shape s = *this;
        s.euler = e;
        return s;
    }
    [[nodiscard]] Shape Scaled(Vec3 v) const {
        Shape s = *this;
        s.scale = v;
        return s;
    }
    [[nodiscard]] Shape Offset(Vec3 c) const {
        Shape s = *this;
        s.center = c;
        return s;
    }
};

Shape BoxAt(Vec3 p, Vec3 size) {
    Shape s;
    s.kind = engine::ColliderShape::Box;
    s.position = p;
    s.size = size;
    return s;
}
// Leaves kind alone, as Sphere is the default of Shape.
Shape SphereAt(Vec3 p, float r) {
    Shape s;
    s.position = p;
    s.radius = r;
    return s;
}
Shape CapsuleAt(Vec3 p, float r, float h, int direction) {
    Shape s;
    s.kind = engine::ColliderShape::Capsule;
    s.position = p;
    s.radius = r;
    s.height = h;
    s.direction = direction;
    return s;
}

// The trigger shape goes on object "a" and the solid one on "b"; overlap is the answer expected
// from both routes.
struct Case {
    const char* name;
    Shape trigger, solid;
    bool overlap;
};

const Case kCases[] = {
    {"spheres touching", SphereAt({}, 1), SphereAt({1.5f, 0, 0}, 0.5f), true},
    {"spheres just apart", SphereAt({}, 1), SphereAt({1.51f, 0, 0}, 0.5f), false},
    {"sphere grown by its largest scale axis", SphereAt({}, 1), SphereAt({2.4f, 0, 0}, 0.5f).Scaled({1, 3, 1}), true},
    {"sphere on a box face", BoxAt({}, {2, 2, 2}), SphereAt({1.5f, 0, 0}, 0.5f), true},
    {"sphere past a box corner, bounds overlapping", BoxAt({}, {2, 2, 2}), SphereAt({1.4f, 1.4f, 0}, 0.5f), false},
    {"sphere at the corner of an unturned box", BoxAt({}, {2, 2, 2}), SphereAt({1.2f, 0, 1.2f}, 0.3f), true},
    {"the same sphere, the box turned 45 degrees", BoxAt({}, {2, 2, 2}).Turned({0, 45, 0}),
     SphereAt({1.2f, 0, 1.2f}, 0.3f), false},
    {"sphere at the turned box's corner", BoxAt({}, {2, 2, 2}).Turned({0, 45, 0}), SphereAt({1.9f, 0, 0}, 0.5f), true},
    {"sphere just past the turned box's corner", BoxAt({}, {2, 2, 2}).Turned({0, 45, 0}),
     SphereAt({1.95f, 0, 0}, 0.5f), false},
    {"boxes touching on top", BoxAt({}, {1, 1, 1}), BoxAt({0, 1, 0}, {1, 1, 1}), true},
    {"boxes just apart on top", BoxAt({}, {1, 1, 1}), BoxAt({0, 1.01f, 0}, {1, 1, 1}), false},
    {"turned box's corner into a box", BoxAt({}, {1, 1, 1}), BoxAt({1.2f, 0, 0}, {1, 1, 1}).Turned({0, 45, 0}), true},
    {"turned box's corner short of a box", BoxAt({}, {1, 1, 1}), BoxAt({1.25f, 0, 0}, {1, 1, 1}).Turned({0, 45, 0}),
     false},
    {"box scaled flat and wide", BoxAt({}, {1, 1, 1}).Scaled({10, 0.1f, 1}), SphereAt({5.4f, 0, 0}, 0.5f), true},
    {"box scaled flat, sphere above", BoxAt({}, {1, 1, 1}).Scaled({10, 0.1f, 1}), SphereAt({0, 0.6f, 0}, 0.5f), false},
    {"sphere against a capsule's side", CapsuleAt({}, 0.5f, 2, 1), SphereAt({1, 0.5f, 0}, 0.5f), true},
    {"sphere just off a capsule's side", CapsuleAt({}, 0.5f, 2, 1), SphereAt({1.01f, 0.5f, 0}, 0.5f), false},
    {"sphere on a capsule's cap", CapsuleAt({}, 0.5f, 2, 1), SphereAt({0, 1.5f, 0}, 0.5f), true},
    {"sphere just above a capsule's cap", CapsuleAt({}, 0.5f, 2, 1), SphereAt({0, 1.51f, 0}, 0.5f), false},
    {"sphere off a cap diagonally, bounds overlapping", CapsuleAt({}, 0.5f, 2, 1), SphereAt({0.75f, 1.25f, 0}, 0.5f),
     false},
    {"capsules side by side", CapsuleAt({}, 0.5f, 2, 1), CapsuleAt({1, 0.3f, 0}, 0.5f, 2, 1), true},
    {"capsules crossing in x and z", CapsuleAt({}, 0.2f, 4, 0), CapsuleAt({0, 0.4f, 0}, 0.2f, 4, 2), true},
    {"capsules crossing, just apart", CapsuleAt({}, 0.2f, 4, 0), CapsuleAt({0, 0.41f, 0}, 0.2f, 4, 2), false},
    {"capsule along x reaching a box", CapsuleAt({}, 0.25f, 3, 0), BoxAt({1.7f, 0, 0}, {1, 1, 1}), true},
    {"capsule along x short of a box", CapsuleAt({}, 0.25f, 3, 0), BoxAt({2.1f, 0, 0}, {1, 1, 1}), false},
    {"capsule along z over a box edge", BoxAt({}, {1, 1, 1}), CapsuleAt({0.6f, 0.6f, 0}, 0.2f, 4, 2), true},
    {"capsule along z just clear of a box edge", BoxAt({}, {1, 1, 1}), CapsuleAt({0.7f, 0.7f, 0}, 0.2f, 4, 2), false},
    {"capsule across a turned box's edge", BoxAt({}, {1, 1, 1}).Turned({0, 45, 0}),
     CapsuleAt({0.8f, 0, 0}, 0.1f, 4, 2), true},
    {"capsule turned to lie along x", CapsuleAt({}, 0.25f, 3, 1).Turned({0, 0, 90}), SphereAt({1.7f, 0, 0}, 0.25f), true},
    {"capsule standing, same sphere", CapsuleAt({}, 0.25f, 3, 1), SphereAt({1.7f, 0, 0}, 0.25f), false},
    {"capsule scaled into a sphere", CapsuleAt({}, 0.5f, 2, 1).Scaled({2, 1, 2}), SphereAt({1.5f, 0, 0}, 0.5f), true},
    {"capsule scaled into a sphere, nothing above it", CapsuleAt({}, 0.5f, 2, 1).Scaled({2, 1, 2}),
     SphereAt({0, 1.6f, 0}, 0.5f), false},
    {"box offset from a turned object", BoxAt({}, {1, 1, 1}).Offset({2, 0, 0}).Turned({0, 90, 0}),
     SphereAt({0, 0, -2.9f}, 0.5f), true},
    {"where the offset would be unturned", BoxAt({}, {1, 1, 1}).Offset({2, 0, 0}).Turned({0, 90, 0}),
     SphereAt({2, 0, 0}, 0.5f), false},
    {"offset scaled with the object", SphereAt({}, 0.5f).Offset({1, 0, 0}).Scaled({2, 2, 2}),
     SphereAt({3.4f, 0, 0}, 0.5f), true},
    {"a box of no size inside a sphere", BoxAt({}, {0, 0, 0}), SphereAt({0.2f, 0, 0}, 0.5f), true},
    {"negative radius counts as none", SphereAt({}, -1), SphereAt({0.6f, 0, 0}, 0.5f), false},
    {"far from the origin, in another grid cell", SphereAt({401, 0, -399}, 1), SphereAt({402.5f, 0, -399}, 0.5f), true},
    {"a huge trigger holds a small collider", BoxAt({}, {2000, 10, 2000}), SphereAt({900, 0, -900}, 0.5f), true},
};

// Sets the transform first, then adds the one collider that matches the kind. The switch leaves a
// base reference in c, so the fields shared by the three kinds are written once at the end. A new
// kind needs its own case here, because c is used right after the switch.
void Place(engine::SceneObject& o, const Shape& s, bool trigger) {
    o.GetTransform().SetPosition(s.position);
    o.GetTransform().SetRotation(engine::Quat::Euler(s.euler.x, s.euler.y, s.euler.z));
    o.GetTransform().SetLocalScale(s.scale);
    engine::Ref<engine::Collider> c;
    switch (s.kind) {
        case engine::ColliderShape::Box: {
            auto box = o.AddComponent<engine::BoxCollider>();
            box->Size = s.size;
            c = box;
            break;
        }
        case engine::ColliderShape::Sphere: {
            auto sphere = o.AddComponent<engine::SphereCollider>();
            sphere->Radius = s.radius;
            c = sphere;
            break;
        }
        case engine::ColliderShape::Capsule: {
            auto capsule = o.AddComponent<engine::CapsuleCollider>();
            capsule->Radius = s.radius;
            capsule->Height = s.height;
            capsule->Direction = s.direction;
            c = capsule;
            break;
        }
    }
    // The centre is in the object's own space, so rotation and scale act on it: an offset of {2,
    // 0, 0} on an object turned 90 degrees about y puts the collider at {0, 0, -2}.
    c->Center = s.center;
    c->IsTrigger = trigger;
}

class ShapeTest : public PhysicsTest {};

TEST_F(ShapeTest, OverlapOfPlacedShapes) {
    for (const Case& k : kCases) {
        SCOPED_TRACE(k.name);
        // Loading again for each row keeps the colliders of earlier rows out of the count. The
        // checks below are EXPECTs, so one wrong row doesn't hide the ones after it.
        Load();
        engine::SceneObject& a = Object("a");
        Place(a, k.trigger, true);
        engine::SceneObject& b = Object("b");
        Place(b, k.solid, false);
        // The lookup by the base type finds whichever collider Place added. The volume follows
        // from the transform and the fields alone, so it can be read before a frame has run.
        const engine::ColliderVolume va = a.GetComponent<engine::Collider>()->Volume();
        const engine::ColliderVolume vb = b.GetComponent<engine::Collider>()->Volume();
        EXPECT_EQ(engine::Overlap(va, vb), k.overlap);
        EXPECT_EQ(engine::Overlap(vb, va), k.overlap) << "the test is symmetric";
        // This is the second route: the world has to find the pair by itself. "a" is both the
        // trigger and the first to register, and its line comes first. Taking the record also
        // empties it for the next row.
        Frames(1);
        if (k.overlap)
            EXPECT_THAT(TakeRecord(), ::testing::ElementsAre("a.Entry(b)", "b.Entry(a)"));
        else
            EXPECT_THAT(TakeRecord(), ::testing::IsEmpty());
    }
}

TEST_F(ShapeTest, ChildCollidersTakeTheirParentsPlacement) {
    Load();
    engine::SceneObject& parent = Scene().CreateObject("parent");
    parent.GetTransform().SetPosition({10, 0, 0});
    parent.GetTransform().SetRotation(engine::Quat::Euler(0, 90, 0));
    parent.GetTransform().SetLocalScale({2, 2, 2});
    engine::SceneObject& child = Scene().CreateObject("child", &parent);
    // The local step {1, 0, 0} is doubled by the parent's scale to {2, 0, 0}, turned by 90 degrees
    // about y to {0, 0, -2}, then moved by the parent's position to {10, 0, -2}. The radius
    // doubles from 0.5 to 1.
    child.GetTransform().SetLocalPosition({1, 0, 0});
    auto sphere = child.AddComponent<engine::SphereCollider>();
    sphere->Radius = 0.5f;
    const engine::ColliderVolume v = sphere->Volume();
    EXPECT_NEAR(v.center.x, 10, 1e-5f);
    EXPECT_NEAR(v.center.z, -2, 1e-5f);
    EXPECT_FLOAT_EQ(v.radius, 1);
}

TEST_F(ShapeTest, BoundsEncloseTurnedBoxesAndCapsules) {
    Load();
    engine::SceneObject& o = Scene().CreateObject("o");
    o.GetTransform().SetRotation(engine::Quat::Euler(0, 45, 0));
    auto box = o.AddComponent<engine::BoxCollider>();
    box->Size = {2, 2, 2};
    const engine::Bounds b = box->Volume().WorldBounds();
    // Half sizes of 1 along x and z become the half diagonal, 1.414, after a turn of 45 degrees,
    // so both sides grow to about 2.828. Height lies along the axis of the turn and stays 2.
    EXPECT_NEAR(b.size.x, 2 * std::sqrt(2.0f), 1e-5f);
    EXPECT_NEAR(b.size.y, 2, 1e-5f);
    EXPECT_NEAR(b.size.z, 2 * std::sqrt(2.0f), 1e-5f);

    engine::SceneObject& c = Scene().CreateObject("c");
    auto capsule = c.AddComponent<engine::CapsuleCollider>();
    // Direction 2 lays the capsule along z. Radius and height keep their defaults, so the bounds
    // reach half the height, 1, along z and the radius, 0.5, along x and y. This object isn't
    // turned, which allows an exact comparison.
    capsule->Direction = 2;
    const engine::Bounds cb = capsule->Volume().WorldBounds();
    EXPECT_EQ(cb, engine::Bounds::FromMinMax({-0.5f, -0.5f, -1}, {0.5f, 0.5f, 1}));
}

}  // namespace
}  // namespace physics_test
