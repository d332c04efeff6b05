/*
 * Checks the box that an orthographic camera covers in the world, computed from the camera's size,
 * the screen's shape and the camera's world position. The fixture loads a small scene whose
 * builder hands the camera back to the test, and each test then sets the screen before it asks for
 * the bounds. A further test turns the camera and expects the same box.
 */
#include "template/utils/CameraExtensions.h"

#include <gtest/gtest.h>

#include <ostream>

#include "engine/runtime/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace {

using Template::Scripts::Utils::Bounds;
using Template::Scripts::Utils::CameraExtensions::OrthographicBounds;

struct ViewCase {
    int screenWidth;
    int screenHeight;
    float orthographicSize;
    engine::Vec3 size;
};

// gtest calls this to describe the parameter; the expected size is left out.
void PrintTo(const ViewCase& c, std::ostream* out) {
    *out << c.screenWidth << "x" << c.screenHeight << " px, size " << c.orthographicSize;
}

// A camera on a child object, so that its world position differs from its local one.
class OrthographicBoundsTest : public ::testing::TestWithParam<ViewCase> {
protected:
    void SetUp() override {
        // The builder runs inside LoadSceneNow and fills `camera`, so the camera may be touched
        // only after that call.
        runtime.SetBuildList({{"camera", "", [this](engine::Scene& scene) {
                                   engine::SceneObject& rig = scene.CreateObject("Rig");
                                   rig.GetTransform().SetPosition({10, 0, 0});
                                   engine::SceneObject& holder = scene.CreateObject("Camera", &rig);
                                   // With the rig at (10, 0, 0) the world position is (11, 2, -3).
                                   // Bounds centred on the local position would fail at x = 1.
                                   holder.GetTransform().SetLocalPosition({1, 2, -3});
                                   camera = holder.AddComponent<engine::Camera>();
                               }}});
        runtime.LoadSceneNow(0);
        camera->Orthographic = true;
    }

    engine::Runtime runtime;
    engine::Ref<engine::Camera> camera;
};

TEST_P(OrthographicBoundsTest, CoversTheScreenAroundTheCamera) {
    const ViewCase& c = GetParam();
    runtime.GetScreen().Set(c.screenWidth, c.screenHeight);
    camera->OrthographicSize = c.orthographicSize;

    const Bounds box = OrthographicBounds(*camera);
    EXPECT_EQ(box.Center, (engine::Vec3{11, 2, -3}));
    EXPECT_FLOAT_EQ(box.Size.x, c.size.x);
    EXPECT_FLOAT_EQ(box.Size.y, c.size.y);
    EXPECT_EQ(box.Size.z, 0.0f);
}

// The height is twice the orthographic size and the width is the height times the aspect: 10 ×
// 1080 / 1920 = 5.625. A size of zero gives an empty box, not an error.
INSTANTIATE_TEST_SUITE_P(Cases, OrthographicBoundsTest,
                         ::testing::Values(ViewCase{1080, 1920, 5.0f, {5.625f, 10.0f, 0}},
                                           ViewCase{1920, 1080, 5.0f, {17.777779f, 10.0f, 0}},
                                           ViewCase{1000, 1000, 2.5f, {5.0f, 5.0f, 0}},
                                           ViewCase{800, 600, 0.0f, {0.0f, 0.0f, 0}}));

// Shares the parameterized fixture but has no parameter, so GetParam must not be called here. The
// orthographic size keeps its default, as only the two results are compared.
TEST_F(OrthographicBoundsTest, IgnoresTheCameraRotation) {
    runtime.GetScreen().Set(1080, 1920);
    const Bounds straight = OrthographicBounds(*camera);
    camera->GetTransform().SetRotation(engine::Quat::Euler(30, 90, 45));
    EXPECT_EQ(OrthographicBounds(*camera), straight);
}

}  // namespace
