// The scene renderer in a real window: the showcase scene (tests/render/showcase) drawn by the
// desktop program under Xvfb with Mesa's software GLES, its screenshot checked where the camera
// puts known objects. The positions come from the same scene file, projected by the engine's own
// camera view, so the checks follow the scene when it is moved about.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "Picture.h"
#include "VirtualDisplay.h"
#include "engine/anim/Animation.h"
#include "engine/runtime/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderData.h"
#include "engine/runtime/EngineComponents.h"

namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 540, kHeight = 960;

std::string Describe(const Rgb& c) {
    return "rgb(" + std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]) + ")";
}


std::string ShowcaseDir() { return std::string(CROWD_SOURCE_DIR) + "/tests/render/showcase"; }

// The showcase scene loaded in this process, to find where its objects stand and how its camera sees them.
class ShowcaseLayout {
public:
    ShowcaseLayout() {
        engine::RegisterEngineComponents(runtime.Registry());
        engine::InstallAnimation(runtime.Phases(), runtime.Registry());
        engine::InstallRender(runtime.Phases(), runtime.Registry());
        engine::MaterialLibrary::Shared().LoadFolder(ShowcaseDir() + "/materials");
        runtime.SetBuildList({{"showcase", ShowcaseDir() + "/showcase.json", {}}});
        runtime.LoadSceneNow(0);
        auto camera = engine::Camera::Main();
        if (!camera) throw std::runtime_error("the showcase has no main camera");
        view = engine::DrawList::ViewOf(*camera, kWidth, kHeight);
    }

    [[nodiscard]] engine::Vec3 PositionOf(const std::string& name) const {
        for (const auto* o : runtime.ActiveScene().AllObjects())
            if (o->Name() == name) return o->GetTransform().Position();
        throw std::runtime_error("the showcase has no object named " + name);
    }

    // Window pixel (from the top-left) of a world point.
    [[nodiscard]] std::array<int, 2> Project(engine::Vec3 p) const {
        const engine::Vec3 ndc = view.viewProjection.TransformPoint(p);
        const float x = (ndc.x * 0.5f + 0.5f) * kWidth;
        const float y = (0.5f - ndc.y * 0.5f) * kHeight;
        return {static_cast<int>(x), static_cast<int>(y)};
    }

    engine::Runtime runtime;
    engine::View view;
};

class SceneScreenshot : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        display = std::make_unique<VirtualDisplay>();
        layout = std::make_unique<ShowcaseLayout>();
        const fs::path dir = fs::path(CROWD_BINARY_DIR) / "screenshots";
        fs::create_directories(dir);
        // CTest runs each case in a process of its own, several at once: each writes its own picture,
        // and the last one done leaves it under the artifact's name.
        shot = dir / ("showcase_desktop." + std::to_string(::getpid()) + ".png");
        fs::remove(shot);
        run = RunProgram({CROWD_DESKTOP_PROGRAM, "--content", ShowcaseDir(), "--size", "540x960", "--frames", "20",
                          "--screenshot", shot.string()},
                         {{"DISPLAY", display->Name()},
                          {"LIBGL_ALWAYS_SOFTWARE", "1"},
                          {"XDG_DATA_HOME", (dir / "data").string()},
                          {"ASAN_OPTIONS", "detect_leaks=0"}});
        picture = ReadPng(shot);
        std::error_code ec;
        fs::rename(shot, dir / "showcase_desktop.png", ec);
    }
    static void TearDownTestSuite() {
        layout.reset();
        display.reset();
    }

    // The colour at a world point, averaged over a 3 × 3 patch so an edge pixel does not decide.
    static Rgb ColourAt(engine::Vec3 world) {
        const auto [x, y] = layout->Project(world);
        const bool inside = x >= 1 && y >= 1 && x < picture.width - 1 && y < picture.height - 1;
        EXPECT_TRUE(inside) << "off screen: " << x << "," << y << " in a " << picture.width << "x" << picture.height << " picture";
        if (!inside) return {0, 0, 0};
        Rgb sum{0, 0, 0};
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const Rgb c = picture.At(std::clamp(x + dx, 0, picture.width - 1), std::clamp(y + dy, 0, picture.height - 1));
                for (int i = 0; i < 3; ++i) sum[static_cast<std::size_t>(i)] += c[static_cast<std::size_t>(i)];
            }
        for (int& v : sum) v /= 9;
        return sum;
    }

    static inline std::unique_ptr<VirtualDisplay> display;
    static inline std::unique_ptr<ShowcaseLayout> layout;
    static inline fs::path shot;
    static inline ProgramRun run;
    static inline Picture picture;
};

TEST_F(SceneScreenshot, TheProgramDrawsTheSceneAndWritesIt) {
    ASSERT_EQ(run.status, 0) << run.output;
    ASSERT_EQ(picture.width, kWidth);
    ASSERT_EQ(picture.height, kHeight);
    std::set<int> colours;
    for (int y = 0; y < picture.height; y += 3)
        for (int x = 0; x < picture.width; x += 3) {
            const Rgb c = picture.At(x, y);
            colours.insert(c[0] << 16 | c[1] << 8 | c[2]);
        }
    EXPECT_GT(colours.size(), 500u) << "a drawn street has many shades, not a cleared frame";
}

struct Probe {
    const char* what;
    const char* object;
    engine::Vec3 offset;                      // from the object's position
    bool (*looks)(const Rgb&);                // what its colour must be like
};

void PrintTo(const Probe& p, std::ostream* out) { *out << p.what; }

class ObjectColours : public SceneScreenshot, public ::testing::WithParamInterface<Probe> {};

TEST_P(ObjectColours, ShowWhereTheCameraPutsThem) {
    ASSERT_EQ(run.status, 0) << run.output;
    const Probe& p = GetParam();
    const Rgb c = ColourAt(layout->PositionOf(p.object) + p.offset);
    EXPECT_TRUE(p.looks(c)) << p.what << " shows " << Describe(c);
}

// Colours by their character rather than exact values, so that a change of light keeps them.
bool Yellow(const Rgb& c) { return c[0] > 170 && c[1] > 120 && c[2] < 90 && c[0] - c[2] > 110; }
bool Orange(const Rgb& c) { return c[0] > 160 && c[1] > 60 && c[1] < c[0] - 50 && c[2] < 80; }
bool Grey(const Rgb& c) {
    return std::max({c[0], c[1], c[2]}) - std::min({c[0], c[1], c[2]}) < 45 && c[0] > 70 && c[0] < 210;
}
bool PoliceBlue(const Rgb& c) { return c[2] > c[0] + 60 && c[2] > 120; }
bool Street(const Rgb& c) { return c[2] > c[0] && c[2] - c[0] < 50 && c[0] > 90 && c[0] < 200; }
bool Leafy(const Rgb& c) { return c[1] > c[0] + 30 && c[1] > c[2] + 30; }
bool Pastel(const Rgb& c) { return std::min({c[0], c[1], c[2]}) > 110 && !Street(c); }

INSTANTIATE_TEST_SUITE_P(
    Showcase, ObjectColours,
    ::testing::Values(Probe{"the leader's shirt", "Leader", {0, 1.05f * 1.3f, 0}, Yellow},
                      Probe{"a follower's shirt", "Follower", {0, 1.05f, 0}, Orange},
                      Probe{"a bystander's shirt", "Pose Idle", {0, 1.05f, 0}, Grey},
                      Probe{"the police car's bonnet", "Police car", {-0.5f, 1.0f, 1.4f}, PoliceBlue},
                      Probe{"the street", "Street", {-3, 0, -32}, Street},
                      Probe{"a tree", "Tree R2", {0, 1.9f, 0}, Leafy},
                      Probe{"a building's wall", "Building R2", {-5.6f, 4, 0}, Pastel}));

}  // namespace
