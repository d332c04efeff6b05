// Transforms through a parent chain, looking along a direction, and moving objects in the hierarchy.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/SceneInternals.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"

using engine::Quat;
using engine::SceneObject;
using engine::Vec3;

namespace engine_test {
namespace {

// Checks transforms in two ways: against numbers worked out by hand on a small fixed hierarchy,
// within this tolerance, and bit for bit against a recursive walk up the parents. The walk reads
// nothing but local values, so a stale world value kept by a transform cannot reach the expected
// side. Comparing a whole scene also reads every object's world placement, which fills the kept
// values that the next change has to make stale. Scenes are built first and then started through
// SceneInternals::Start before the checks run.
constexpr float kTolerance = 1e-5f;

// The tolerance is absolute on each axis. Neighbouring floats between 8 and 16 lie about 1e-6
// apart, so coordinates of that size have room for roughly ten rounding steps.
void ExpectNear(Vec3 got, Vec3 want) {
    EXPECT_NEAR(got.x, want.x, kTolerance);
    EXPECT_NEAR(got.y, want.y, kTolerance);
    EXPECT_NEAR(got.z, want.z, kTolerance);
}

// For unit quaternions the dot product is the cosine of half the angle between the two rotations,
// so 1e-5 below 1 corresponds to about half a degree.
void ExpectSameRotation(Quat got, Quat want) {
    // q and -q are the same rotation.
    EXPECT_NEAR(std::fabs(engine::Dot(got, want)), 1.0f, kTolerance)
        << got.x << " " << got.y << " " << got.z << " " << got.w;
}

// P at (1, 2, 3), turned 90 degrees about y, scale 2; its child C at local (0, 0, 1), turned 90
// degrees about x; C's child G at local (1, 0, 0).
class Transforms : public ::testing::Test {
public:
    Transforms() {
        Build(scene);
        engine::SceneInternals::Start(scene);
    }

    // Points p, c, g and other at the objects of the scene passed in, replacing whatever they
    // named before. The pointers do not own anything: once that scene ends they must not be used
    // until Build has run again.
    void Build(engine::Scene& into) {
        p = &into.CreateObject("P");
        c = &into.CreateObject("C", p);
        g = &into.CreateObject("G", c);
        other = &into.CreateObject("Other");
        p->GetTransform().SetLocalPosition({1, 2, 3});
        p->GetTransform().SetLocalRotation(Quat::AngleAxis(90, Vec3::Up()));
        p->GetTransform().SetLocalScale({2, 2, 2});
        c->GetTransform().SetLocalPosition({0, 0, 1});
        c->GetTransform().SetLocalRotation(Quat::AngleAxis(90, Vec3::Right()));
        g->GetTransform().SetLocalPosition({1, 0, 0});
    }

    engine::Scene scene{"transforms", 0};
    SceneObject *p, *c, *g, *other;
};

TEST_F(Transforms, WorldPlacementComposesThroughTheParentChain) {
    // A quarter turn about y takes forward (+z) to right (+x).
    ExpectNear(Quat::AngleAxis(90, Vec3::Up()) * Vec3::Forward(), Vec3::Right());

    ExpectNear(p->GetTransform().Position(), {1, 2, 3});
    ExpectNear(c->GetTransform().Position(), {3, 2, 3});  // (1, 2, 3) + turn(2 * (0, 0, 1))
    ExpectNear(g->GetTransform().Position(), {3, 2, 1});  // (1, 2, 3) + turn(2 * (1, 0, 1))
    ExpectSameRotation(g->GetTransform().Rotation(),
                       Quat::AngleAxis(90, Vec3::Up()) * Quat::AngleAxis(90, Vec3::Right()));
    // The quarter turn about x takes +z to -y, and P's turn about y leaves -y where it is.
    ExpectNear(g->GetTransform().Forward(), Vec3::Down());
    ExpectNear(g->GetTransform().LossyScale(), {2, 2, 2});
    ExpectNear(g->GetTransform().LocalPosition(), {1, 0, 0});  // local placement is untouched
}

TEST_F(Transforms, SettingWorldPlacementSolvesForTheLocalOne) {
    const Vec3 target{-4, 0.5f, 7};
    const Quat turn = Quat::Euler(10, 20, 30);
    g->GetTransform().SetPosition(target);
    g->GetTransform().SetRotation(turn);
    // Read after the rotation was set as well, so a SetRotation that shifted the object would show
    // here.
    ExpectNear(g->GetTransform().Position(), target);
    ExpectSameRotation(g->GetTransform().Rotation(), turn);
    // P doubles (5, 6, 7) to (10, 12, 14), turns it to (14, 12, -10) and adds its position, giving
    // (15, 14, -7); the inverse has to undo these steps in the opposite order.
    ExpectNear(p->GetTransform().InverseTransformPoint(p->GetTransform().TransformPoint({5, 6, 7})), {5, 6, 7});
    ExpectNear(c->GetTransform().Position(), {3, 2, 3});  // the parents stay where they are
}

TEST_F(Transforms, LookAlongTurnsForwardThatWayWithWorldUpAsUp) {
    struct Case {
        Vec3 direction;
        Vec3 up;  // the expected up axis
    };
    // The expected up is world up less its part along the direction, made unit length. For (1, 1,
    // 0) the forward is (h, h, 0), so (0, 1, 0) - h * (h, h, 0) = (-0.5, 0.5, 0), which normalizes
    // to (-h, h, 0).
    const float h = std::sqrt(0.5f);
    const Case cases[] = {
        {{1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {0, 1, 0}}, {{0, 0, 5}, {0, 1, 0}},
        {{1, 1, 0}, {-h, h, 0}}, {{0, -1, 1}, {0, h, h}},
    };
    for (SceneObject* o : {other, g}) {  // a root, and an object under turned parents
        for (const auto& tc : cases) {
            SCOPED_TRACE(::testing::Message()
                         << o->Name() << " along " << tc.direction.x << " " << tc.direction.y << " " << tc.direction.z);
            // The object keeps the rotation of the case before, so the result must depend on the
            // direction alone and not on where the object was facing.
            o->GetTransform().LookAlong(tc.direction);
            ExpectNear(o->GetTransform().Forward(), tc.direction.Normalized());
            ExpectNear(o->GetTransform().Up(), tc.up);
            EXPECT_NEAR(o->GetTransform().Right().y, 0, kTolerance) << "no roll: right stays level";
        }
    }
}

TEST_F(Transforms, LookAlongStraightUpOrNowhere) {
    auto& t = other->GetTransform();
    // World up is parallel to this direction and cannot settle the roll, so the checks ask for the
    // right forward and for unit, perpendicular axes, and leave the roll open.
    t.LookAlong({0, 3, 0});
    ExpectNear(t.Forward(), Vec3::Up());
    EXPECT_NEAR(Dot(t.Right(), t.Up()), 0, kTolerance) << "still a rotation";
    EXPECT_NEAR(t.Right().Length(), 1, kTolerance);

    const Quat before = t.Rotation();
    t.LookAlong({0, 0, 0});
    // Compared exactly and not within the tolerance: the rotation must be left untouched, not
    // worked out again to nearly the same value.
    EXPECT_EQ(t.Rotation(), before) << "a zero direction leaves the rotation alone";

    // This object was never moved from the origin, so the point (10, 0, 0) lies along +x. The turn
    // also starts from the straight-up pose set above.
    t.LookAt({10, 0, 0});
    ExpectNear(t.Forward(), Vec3::Right());
}

TEST_F(Transforms, SetParentKeepsTheWorldPlacementUnlessToldNotTo) {
    other->GetTransform().SetLocalPosition({-5, 1, 0});
    other->GetTransform().SetLocalRotation(Quat::AngleAxis(-30, Vec3::Forward()));
    // Equal factors on the three axes, so the size can be kept whatever the turns are: C has world
    // scale 2, and under a parent of 0.5 its local scale has to become 2 / 0.5 = 4.
    other->GetTransform().SetLocalScale({0.5f, 0.5f, 0.5f});
    const Vec3 gPos = g->GetTransform().Position(), cPos = c->GetTransform().Position();
    const Quat gRot = g->GetTransform().Rotation(), cRot = c->GetTransform().Rotation();

    c->SetParent(other);
    EXPECT_EQ(c->Parent(), other);
    ExpectNear(c->GetTransform().Position(), cPos);
    ExpectSameRotation(c->GetTransform().Rotation(), cRot);
    ExpectNear(c->GetTransform().LossyScale(), {2, 2, 2});  // and its size
    // G was not moved itself. It stays put because its local placement is relative to C, whose
    // world placement was kept.
    ExpectNear(g->GetTransform().Position(), gPos);
    ExpectSameRotation(g->GetTransform().Rotation(), gRot);

    g->SetParent(nullptr);
    EXPECT_EQ(g->Parent(), nullptr);
    EXPECT_EQ(scene.Roots().back(), g);
    ExpectNear(g->GetTransform().Position(), gPos);
    ExpectSameRotation(g->GetTransform().Rotation(), gRot);

    // G is a root at this point, so its local position equals its world position gPos. With
    // keepWorld false that same number is then read relative to P.
    g->SetParent(p, false);
    ExpectNear(g->GetTransform().LocalPosition(), gPos);  // keepWorld false keeps the local values
    EXPECT_EQ(p->Children().back(), g) << "a new child goes last";
}

TEST_F(Transforms, SetParentRefusesCyclesAndOtherScenes) {
    engine::Scene elsewhere{"elsewhere", 1};
    SceneObject& stranger = elsewhere.CreateObject("Stranger");
    // In order: an object under itself, under its child, under its grandchild, a middle object
    // under its own child, and a parent from another scene.
    const std::pair<SceneObject*, SceneObject*> refused[] = {{p, p}, {p, c}, {p, g}, {c, g}, {p, &stranger}};
    for (auto [child, parent] : refused) {
        SCOPED_TRACE(child->Name() + " under " + parent->Name());
        EXPECT_THROW(child->SetParent(parent), std::invalid_argument);
    }
    // A refused move must leave both ends as they were: P is still a root with C as its one child,
    // and P and Other are still the two roots.
    EXPECT_EQ(p->Parent(), nullptr);
    EXPECT_EQ(c->Parent(), p);
    EXPECT_EQ(g->Parent(), c);
    ASSERT_EQ(p->Children().size(), 1u);
    EXPECT_EQ(c->Children().size(), 1u);
    EXPECT_EQ(scene.Roots().size(), 2u);
    ExpectNear(g->GetTransform().Position(), {3, 2, 1});
}


// The world placement worked out afresh by walking the scene objects' parents, as it was before
// transforms kept theirs: what a kept value must equal, bit for bit.
const engine::Transform* ParentOf(const engine::Transform& t) {
    // Goes through the owning objects and not through Transform::Parent, so that the parent a
    // transform reports can itself be checked against this one.
    const SceneObject* p = t.Owner().Parent();
    return p ? &p->GetTransform() : nullptr;
}
// Scales, turns and shifts the point into the parent's space, then repeats from there up to the
// root. For G's (1, 0, 0) in the fixture, C gives (0, 0, 1) + (1, 0, 0) = (1, 0, 1), and P gives
// (1, 2, 3) + turn(2, 0, 2) = (3, 2, 1).
Vec3 WalkPoint(const engine::Transform& t, Vec3 local) {
    const Vec3 inParent = t.LocalPosition() + t.LocalRotation() * engine::Scale(t.LocalScale(), local);
    const engine::Transform* p = ParentOf(t);
    return p ? WalkPoint(*p, inParent) : inParent;
}
// Starts at the parent, because an object's own rotation and scale do not move its own origin.
Vec3 WalkPosition(const engine::Transform& t) {
    const engine::Transform* p = ParentOf(t);
    return p ? WalkPoint(*p, t.LocalPosition()) : t.LocalPosition();
}
// Multiplies from the root down, as (P * C) * G. Float products depend on how they are grouped, so
// another grouping could differ in the last bits and fail the exact comparison.
Quat WalkRotation(const engine::Transform& t) {
    const engine::Transform* p = ParentOf(t);
    return p ? WalkRotation(*p) * t.LocalRotation() : t.LocalRotation();
}
// Multiplies axis by axis and takes no account of the turns in between, which is the meaning
// LossyScale is held to here.
Vec3 WalkScale(const engine::Transform& t) {
    const engine::Transform* p = ParentOf(t);
    return p ? engine::Scale(WalkScale(*p), t.LocalScale()) : t.LocalScale();
}

// Comparing bit patterns is stricter than comparing floats with ==, which treats 0 and -0 as
// equal; it also lets a NaN match an identical NaN.
std::vector<std::uint32_t> Bits(std::initializer_list<float> values) {
    std::vector<std::uint32_t> out;
    for (float v : values) out.push_back(std::bit_cast<std::uint32_t>(v));
    return out;
}
std::vector<std::uint32_t> Bits(Vec3 v) { return Bits({v.x, v.y, v.z}); }
std::vector<std::uint32_t> Bits(Quat q) { return Bits({q.x, q.y, q.z, q.w}); }

// Every object of the scene reads the same world placement as the walk gives.
void ExpectKeptEqualsWalked(engine::Scene& scene) {
    for (SceneObject* o : scene.AllObjects()) {
        SCOPED_TRACE(o->Name());
        const engine::Transform& t = o->GetTransform();
        EXPECT_EQ(t.Parent(), ParentOf(t));
        EXPECT_EQ(Bits(t.Position()), Bits(WalkPosition(t)));
        EXPECT_EQ(Bits(t.Rotation()), Bits(WalkRotation(t)));
        EXPECT_EQ(Bits(t.LossyScale()), Bits(WalkScale(t)));
        EXPECT_EQ(Bits(t.Forward()), Bits(WalkRotation(t) * Vec3::Forward()));
    }
}

// Each change comes after every object has read (and so kept) its world placement, where a kept
// value that was not marked stale would show.
TEST_F(Transforms, KeptWorldPlacementFollowsEveryChangeAboveIt) {
    // Null until the loop below creates D for the case at hand. The changes capture it by
    // reference and so see the current one.
    SceneObject* d = nullptr;  // a fourth level, below G: changes two levels up
    struct Case {
        std::string name;
        std::function<void()> change;
    };
    // The lambdas read p, c, g and other through the fixture at the moment the change runs, so
    // they reach the objects Build has just made and not those that existed when this table was
    // filled.
    const Case cases[] = {
        {"the root moved", [&] { p->GetTransform().SetLocalPosition({7, -1, 0.3f}); }},
        {"the root turned", [&] { p->GetTransform().SetLocalRotation(Quat::Euler(12, 80, -33)); }},
        {"the root scaled", [&] { p->GetTransform().SetLocalScale({0.3f, 1.7f, 2.2f}); }},
        {"the root's world placement set", [&] { p->GetTransform().SetPosition({-2, 4, 9}); }},
        {"a middle object moved", [&] { c->GetTransform().SetLocalPosition({1.1f, 0, -0.7f}); }},
        {"a middle object turned", [&] { c->GetTransform().SetRotation(Quat::Euler(-40, 5, 17)); }},
        {"a middle object scaled", [&] { c->GetTransform().SetLocalScale({1.5f, 0.5f, 1}); }},
        {"a middle object looks somewhere", [&] { c->GetTransform().LookAt({30, 2, -11}); }},
        {"world position set under a moved parent",
         [&] {
             p->GetTransform().SetLocalPosition({3, 3, 3});
             g->GetTransform().SetPosition({0.25f, 8, -6});
         }},
        {"world position set, then the parent moved",
         [&] {
             // The read between the two changes fills G's kept position again, so that the move of
             // C has a fresh value to make stale.
             g->GetTransform().SetPosition({0.25f, 8, -6});
             (void)g->GetTransform().Position();
             c->GetTransform().Translate({1, 0, 0});
         }},
        {"a child moved to another parent", [&] { c->SetParent(other); }},
        {"a child moved, then the new parent moved",
         [&] {
             // Reading D here fills the kept values under the new parent; turning Other must then
             // reach G and D through the new link.
             g->SetParent(other, false);
             (void)d->GetTransform().Position();
             other->GetTransform().SetLocalRotation(Quat::Euler(0, 45, 0));
         }},
        {"a child made a root, then its old parent moved",
         [&] {
             // With the link cut, moving P must no longer reach G or D, whose world placement
             // stays what the move to the root left.
             g->SetParent(nullptr);
             p->GetTransform().SetLocalPosition({-8, 0, 0});
         }},
        {"a root placed under a moved object",
         [&] {
             // C is changed and not read again before its root P moves under Other, so the move
             // meets a branch that may already be stale.
             c->GetTransform().SetLocalPosition({2, 2, 2});
             p->SetParent(other);
         }},
        {"an object destroyed, then its parent moved",
         [&] {
             scene.Destroy(*g);
             engine::SceneInternals::FlushDestroyed(scene);
             p->GetTransform().SetLocalScale({4, 4, 4});
         }},
        {"the same value set again", [&] { c->GetTransform().SetLocalPosition(c->GetTransform().LocalPosition()); }},
        {"the same world turn set again, then the object turned",
         [&] {
             // The first call writes back the rotation C already has. Whatever it does with the
             // kept values, the turn after it must still reach C, G and D.
             c->GetTransform().SetRotation(c->GetTransform().Rotation());
             c->GetTransform().SetLocalRotation(Quat::Euler(3, -70, 8));
         }},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        engine::Scene fresh{"transforms", 0};
        // The fixture's hierarchy with D below G, built again for each case.
        Build(fresh);
        d = &fresh.CreateObject("D", g);
        d->GetTransform().SetLocalPosition({0.5f, -1, 2});
        // Three different factors, so a result that mixed up the axes would not pass by chance.
        d->GetTransform().SetLocalScale({1, 3, 0.25f});
        other->GetTransform().SetLocalPosition({-5, 1, 0});
        other->GetTransform().SetLocalRotation(Quat::Euler(0, 0, -30));
        engine::SceneInternals::Start(fresh);
        ExpectKeptEqualsWalked(fresh);
        tc.change();
        ExpectKeptEqualsWalked(fresh);
    }
}

std::string Named(std::string prefix, int n) {
    prefix += std::to_string(n);
    return prefix;
}

// Random changes, moves in the hierarchy and reads, in a random order: after each, every object
// reads what the walk gives.
TEST(TransformCache, RandomChangesAndReadsMatchTheWalk) {
    engine::Scene scene{"random", 0};
    // The fixed seed repeats the same draws on each run of a build, so the step number in a
    // failure trace leads back to the same state.
    engine::RandomSource random(11);
    // The upper end of Range has to be exclusive, since the result indexes objects and counts; n
    // must be at least 1.
    auto below = [&](std::size_t n) { return static_cast<std::size_t>(random.Range(0, static_cast<int>(n))); };
    auto range = [&](float lo, float hi) { return random.Range(lo, hi); };
    auto vec = [&](float lo, float hi) { return Vec3{range(lo, hi), range(lo, hi), range(lo, hi)}; };
    std::vector<SceneObject*> objects;
    for (int i = 0; i < 12; ++i) {
        // The test for i == 0 comes first because objects is still empty then and below(0) has
        // nothing to choose from. Later objects become roots one time in four.
        SceneObject* parent = i == 0 || below(4) == 0 ? nullptr : objects[below(objects.size())];
        objects.push_back(&scene.CreateObject(Named("O", i), parent));
    }
    engine::SceneInternals::Start(scene);
    int counts[8] = {};
    for (int step = 0; step < 600; ++step) {
        SCOPED_TRACE(step);
        SceneObject* o = objects[below(objects.size())];
        engine::Transform& t = o->GetTransform();
        const auto kind = below(8);
        ++counts[kind];
        switch (kind) {
            case 0: t.SetLocalPosition(vec(-10, 10)); break;
            case 1: t.SetLocalRotation(Quat::Euler(range(-180, 180), range(-180, 180), range(-180, 180))); break;
            case 2: t.SetLocalScale(vec(0.25f, 3)); break;
            case 3: t.SetPosition(vec(-10, 10)); break;
            case 4: t.SetRotation(Quat::Euler(0, range(-180, 180), 0)); break;
            case 5: {
                SceneObject* parent = objects[below(objects.size())];
                // SetParent throws when an object would go under itself or one of its descendants,
                // so such a draw turns into a move to the root. One draw in five of the others
                // goes there too.
                if (parent == o || parent->IsDescendantOf(*o) || below(5) == 0) parent = nullptr;
                o->SetParent(parent, below(2) == 0);
                break;
            }
            case 6:  // reads fill some kept values and leave others stale
                for (int i = 0; i < 3; ++i) (void)objects[below(objects.size())]->GetTransform().Position();
                (void)t.Rotation();
                break;
            default:
                if (objects.size() > 4 && below(4) == 0) {
                    // The pointers are dropped before the destruction, while the objects are alive
                    // and IsDescendantOf can still walk their parents.
                    std::erase_if(objects, [&](SceneObject* x) { return x == o || x->IsDescendantOf(*o); });
                    scene.Destroy(*o);
                    // Carries the destruction out at once, so the comparison at the end of this
                    // step no longer meets the removed objects.
                    engine::SceneInternals::FlushDestroyed(scene);
                } else {
                    objects.push_back(&scene.CreateObject(Named("N", step), o));
                }
        }
        // A comparison reads and so refreshes every kept value. Leaving two steps out of three
        // unchecked lets changes pile up on values that are already stale.
        if (step % 3 == 0) ExpectKeptEqualsWalked(scene);
    }
    // The last comparison in the loop is at step 597; this one covers steps 598 and 599.
    ExpectKeptEqualsWalked(scene);
    // 600 steps over 8 kinds give about 75 of each, so more than 20 is a loose bound that still
    // catches a kind that hardly ever came up.
    for (int c : counts) EXPECT_GT(c, 20) << "every kind of change was made";
}

}  // namespace
}  // namespace engine_test
