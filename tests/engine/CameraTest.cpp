// The main camera is kept per scene and looked for again whenever what it depends on changes.
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "tests/engine/EngineTest.h"

using engine::Camera;
using engine::Ref;

namespace engine_test {
namespace {

// Two cameras carry the main tag, so when one drops out the other can take over; the third is
// never tagged and must never be chosen.
class MainCamera : public EngineTest {
public:
    void SetUp() override {
        // A stands under Holder, which is created first, so scene order is Holder, A, B, C and A
        // comes before B although it is not a root.
        LoadCode([this](engine::Scene& s) {
            auto& holder = s.CreateObject("Holder");
            a = Add(s.CreateObject("A", &holder), "MainCamera");
            b = Add(s.CreateObject("B"), "MainCamera");
            untagged = Add(s.CreateObject("C"), "Untagged");
        });
    }
    static Ref<Camera> Add(engine::SceneObject& o, const std::string& tag) {
        o.SetTag(tag);
        return o.AddComponent<Camera>();
    }
    // Gives "none" for an empty reference, so a missing camera can be compared like any name.
    [[nodiscard]] static std::string MainName() {
        const Ref<Camera> main = Camera::Main();
        return main ? main->Owner().Name() : "none";
    }

    Ref<Camera> a, b, untagged;
};

TEST_F(MainCamera, FollowsEveryChangeThatDecidesWhichCameraIsMain) {
    struct Step {
        const char* change;
        std::function<void(MainCamera&)> apply;
        const char* expected;
    };
    // The steps build on each other: each starts from the state the one before it left, so adding,
    // removing or reordering one changes what the later ones should expect.
    const Step steps[] = {
        {"the first tagged camera in scene order", [](MainCamera&) {}, "A"},
        {"disabled", [](MainCamera& t) { t.a->SetEnabled(false); }, "B"},
        {"enabled again", [](MainCamera& t) { t.a->SetEnabled(true); }, "A"},
        {"its object deactivated", [](MainCamera& t) { t.a->Owner().SetActive(false); }, "B"},
        {"an ancestor activated again", [](MainCamera& t) { t.a->Owner().SetActive(true); }, "A"},
        {"untagged", [](MainCamera& t) { t.a->Owner().SetTag("Untagged"); }, "B"},
        {"another tagged, earlier in scene order",
         [](MainCamera& t) {
             t.a->Owner().SetTag("MainCamera");
             // B becomes a child of Holder behind A, so the order is Holder, A, B and A still
             // wins.
             t.b->Owner().SetParent(t.Scene().Roots()[0], false);
         },
         "A"},
        {"moved ahead of it",
         [](MainCamera& t) {
             // The order is now Holder, B, C, A, so B is reached first without any change of tag.
             t.a->Owner().SetParent(nullptr, false);  // now the last root, after the holder of B
         },
         "B"},
        {"the main one destroyed",
         [](MainCamera& t) {
             t.Scene().Destroy(t.b->Owner());
             t.Frames(1);
         },
         "A"},
        {"no tagged camera left", [](MainCamera& t) { t.a->Owner().SetTag("Player"); }, "none"},
        {"a camera added to a tagged object",
         [](MainCamera& t) { (void)Add(t.Scene().CreateObject("D"), "MainCamera"); }, "D"},
    };
    for (const auto& step : steps) {
        step.apply(*this);
        EXPECT_EQ(MainName(), step.expected) << step.change;
        // The second question comes with nothing changed, so a kept answer must agree with the one
        // just found.
        EXPECT_EQ(MainName(), step.expected) << step.change << ", asked again";
    }
}

TEST_F(MainCamera, IsOneOfTheActiveScene) {
    EXPECT_EQ(MainName(), "A");
    // Loading the new list replaces the scene that held A and B, so the kept camera must not be
    // carried over.
    rt.SetBuildList({{"other", "", [](engine::Scene& s) { (void)Add(s.CreateObject("E"), "MainCamera"); }}});
    rt.LoadSceneNow(0);
    EXPECT_EQ(MainName(), "E");
    // With no scene left, Main gives an empty reference.
    rt.Quit();
    EXPECT_EQ(MainName(), "none");
}

TEST_F(MainCamera, ItsMatricesPlaceTheWorldInFrontOfIt) {
    rt.GetScreen().Set(1000, 500);
    a->GetTransform().SetPosition({0, 5, -10});
    // A point 20 units straight ahead must land in the middle of the picture, at 0, 0, with its
    // depth between -1 and 1.
    const engine::Vec3 ahead = a->GetTransform().Position() + a->GetTransform().Forward() * 20;
    const engine::Vec3 clip = a->ProjectionMatrix().TransformPoint(a->ViewMatrix().TransformPoint(ahead));
    EXPECT_NEAR(clip.x, 0, 1e-4f);
    EXPECT_NEAR(clip.y, 0, 1e-4f);
    EXPECT_GT(clip.z, -1);
    EXPECT_LT(clip.z, 1);
    // A screen point's ray passes where the matrices put that point.
    const engine::Ray ray = a->ScreenPointToRay({750, 400});
    const engine::Vec3 seen = a->ProjectionMatrix().TransformPoint(a->ViewMatrix().TransformPoint(ray.At(7)));
    // On the 1000 by 500 screen, 750 / 1000 * 2 - 1 = 0.5 and 400 / 500 * 2 - 1 = 0.6, so screen y
    // grows upwards. The distance of 7 along the ray is arbitrary, as each point on it projects to
    // the same place.
    EXPECT_NEAR(seen.x, 0.5f, 1e-3f);
    EXPECT_NEAR(seen.y, 0.6f, 1e-3f);
}

}  // namespace
}  // namespace engine_test
