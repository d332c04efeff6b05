// Transforms through a parent chain, looking along a direction, and moving objects in the hierarchy.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Scene.h"
#include "engine/core/SceneInternals.h"
#include "engine/core/Transform.h"

using engine::Quat;
using engine::SceneObject;
using engine::Vec3;

namespace engine_test {
namespace {

constexpr float kTolerance = 1e-5f;

void ExpectNear(Vec3 got, Vec3 want) {
    EXPECT_NEAR(got.x, want.x, kTolerance);
    EXPECT_NEAR(got.y, want.y, kTolerance);
    EXPECT_NEAR(got.z, want.z, kTolerance);
}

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
        p = &scene.CreateObject("P");
        c = &scene.CreateObject("C", p);
        g = &scene.CreateObject("G", c);
        other = &scene.CreateObject("Other");
        p->GetTransform().SetLocalPosition({1, 2, 3});
        p->GetTransform().SetLocalRotation(Quat::AngleAxis(90, Vec3::Up()));
        p->GetTransform().SetLocalScale({2, 2, 2});
        c->GetTransform().SetLocalPosition({0, 0, 1});
        c->GetTransform().SetLocalRotation(Quat::AngleAxis(90, Vec3::Right()));
        g->GetTransform().SetLocalPosition({1, 0, 0});
        engine::SceneInternals::Start(scene);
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
    ExpectNear(g->GetTransform().Forward(), Vec3::Down());
    ExpectNear(g->GetTransform().LossyScale(), {2, 2, 2});
    ExpectNear(g->GetTransform().LocalPosition(), {1, 0, 0});  // local placement is untouched
}

TEST_F(Transforms, SettingWorldPlacementSolvesForTheLocalOne) {
    const Vec3 target{-4, 0.5f, 7};
    const Quat turn = Quat::Euler(10, 20, 30);
    g->GetTransform().SetPosition(target);
    g->GetTransform().SetRotation(turn);
    ExpectNear(g->GetTransform().Position(), target);
    ExpectSameRotation(g->GetTransform().Rotation(), turn);
    ExpectNear(p->GetTransform().InverseTransformPoint(p->GetTransform().TransformPoint({5, 6, 7})), {5, 6, 7});
    ExpectNear(c->GetTransform().Position(), {3, 2, 3});  // the parents stay where they are
}

TEST_F(Transforms, LookAlongTurnsForwardThatWayWithWorldUpAsUp) {
    struct Case {
        Vec3 direction;
        Vec3 up;  // the expected up axis
    };
    const float h = std::sqrt(0.5f);
    const Case cases[] = {
        {{1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {0, 1, 0}}, {{0, 0, 5}, {0, 1, 0}},
        {{1, 1, 0}, {-h, h, 0}}, {{0, -1, 1}, {0, h, h}},
    };
    for (SceneObject* o : {other, g}) {  // a root, and an object under turned parents
        for (const auto& tc : cases) {
            SCOPED_TRACE(::testing::Message()
                         << o->Name() << " along " << tc.direction.x << " " << tc.direction.y << " " << tc.direction.z);
            o->GetTransform().LookAlong(tc.direction);
            ExpectNear(o->GetTransform().Forward(), tc.direction.Normalized());
            ExpectNear(o->GetTransform().Up(), tc.up);
            EXPECT_NEAR(o->GetTransform().Right().y, 0, kTolerance) << "no roll: right stays level";
        }
    }
}

TEST_F(Transforms, LookAlongStraightUpOrNowhere) {
    auto& t = other->GetTransform();
    t.LookAlong({0, 3, 0});
    ExpectNear(t.Forward(), Vec3::Up());
    EXPECT_NEAR(Dot(t.Right(), t.Up()), 0, kTolerance) << "still a rotation";
    EXPECT_NEAR(t.Right().Length(), 1, kTolerance);

    const Quat before = t.Rotation();
    t.LookAlong({0, 0, 0});
    EXPECT_EQ(t.Rotation(), before) << "a zero direction leaves the rotation alone";

    t.LookAt({10, 0, 0});
    ExpectNear(t.Forward(), Vec3::Right());
}

TEST_F(Transforms, SetParentKeepsTheWorldPlacementUnlessToldNotTo) {
    other->GetTransform().SetLocalPosition({-5, 1, 0});
    other->GetTransform().SetLocalRotation(Quat::AngleAxis(-30, Vec3::Forward()));
    other->GetTransform().SetLocalScale({0.5f, 0.5f, 0.5f});
    const Vec3 gPos = g->GetTransform().Position(), cPos = c->GetTransform().Position();
    const Quat gRot = g->GetTransform().Rotation(), cRot = c->GetTransform().Rotation();

    c->SetParent(other);
    EXPECT_EQ(c->Parent(), other);
    ExpectNear(c->GetTransform().Position(), cPos);
    ExpectSameRotation(c->GetTransform().Rotation(), cRot);
    ExpectNear(c->GetTransform().LossyScale(), {2, 2, 2});  // and its size
    ExpectNear(g->GetTransform().Position(), gPos);
    ExpectSameRotation(g->GetTransform().Rotation(), gRot);

    g->SetParent(nullptr);
    EXPECT_EQ(g->Parent(), nullptr);
    EXPECT_EQ(scene.Roots().back(), g);
    ExpectNear(g->GetTransform().Position(), gPos);
    ExpectSameRotation(g->GetTransform().Rotation(), gRot);

    g->SetParent(p, false);
    ExpectNear(g->GetTransform().LocalPosition(), gPos);  // keepWorld false keeps the local values
    EXPECT_EQ(p->Children().back(), g) << "a new child goes last";
}

TEST_F(Transforms, SetParentRefusesCyclesAndOtherScenes) {
    engine::Scene elsewhere{"elsewhere", 1};
    SceneObject& stranger = elsewhere.CreateObject("Stranger");
    const std::pair<SceneObject*, SceneObject*> refused[] = {{p, p}, {p, c}, {p, g}, {c, g}, {p, &stranger}};
    for (auto [child, parent] : refused) {
        SCOPED_TRACE(child->Name() + " under " + parent->Name());
        EXPECT_THROW(child->SetParent(parent), std::invalid_argument);
    }
    EXPECT_EQ(p->Parent(), nullptr);
    EXPECT_EQ(c->Parent(), p);
    EXPECT_EQ(g->Parent(), c);
    ASSERT_EQ(p->Children().size(), 1u);
    EXPECT_EQ(c->Children().size(), 1u);
    EXPECT_EQ(scene.Roots().size(), 2u);
    ExpectNear(g->GetTransform().Position(), {3, 2, 1});
}

}  // namespace
}  // namespace engine_test
