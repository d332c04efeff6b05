// The desktop program in a real window: Xvfb with Mesa's software GLES, the frame read back from
// the window and written as PNG, the pictures checked pixel by pixel.
#include <gtest/gtest.h>

#include <algorithm>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "Picture.h"
#include "VirtualDisplay.h"
#include "apps/desktop/DesktopOptions.h"
#include "engine/render/backends/gl/GlRenderer.h"

namespace fs = std::filesystem;

namespace {

Rgb Bytes(engine::Color c) {
    return {static_cast<int>(c.r * 255 + 0.5f), static_cast<int>(c.g * 255 + 0.5f), static_cast<int>(c.b * 255 + 0.5f)};
}


::testing::AssertionResult Near(const Rgb& actual, const Rgb& expected) {
    for (std::size_t i = 0; i < 3; ++i)
        if (std::abs(actual[i] - expected[i]) > 2)
            return ::testing::AssertionFailure() << "rgb(" << actual[0] << "," << actual[1] << "," << actual[2]
                                                 << ") instead of rgb(" << expected[0] << "," << expected[1] << ","
                                                 << expected[2] << ")";
    return ::testing::AssertionSuccess();
}

class DesktopWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() { display = std::make_unique<VirtualDisplay>(); }
    static void TearDownTestSuite() { display.reset(); }

    void SetUp() override {
        char pattern[] = "/tmp/crowd-desktop-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }

    ProgramRun Run(std::vector<std::string> args) const {
        // The window's own drawing (clear colour, pointer marker) is checked over levels with nothing
        // in them; the real levels' pictures are the scene screenshot tests' business.
        if (std::find(args.begin(), args.end(), "--content") == args.end()) {
            args.push_back("--content");
            args.push_back(std::string(CROWD_SOURCE_DIR) + "/tests/headless/fixtures/progression");
        }
        args.insert(args.begin(), CROWD_DESKTOP_PROGRAM);
        return RunProgram(args, {{"DISPLAY", display->Name()},
                                 {"LIBGL_ALWAYS_SOFTWARE", "1"},
                                 // The preferences file goes to the test's folder, never the user's.
                                 {"XDG_DATA_HOME", (dir / "data").string()},
                                 // Mesa's driver keeps some allocations to the end of the process.
                                 {"ASAN_OPTIONS", "detect_leaks=0"}});
    }

    static inline std::unique_ptr<VirtualDisplay> display;
    fs::path dir;
};

TEST_F(DesktopWindow, AFrameWithoutPointerIsTheClearColourEverywhere) {
    const auto shot = dir / "frame.png";
    const ProgramRun run = Run({"--frames", "30", "--screenshot", shot.string()});
    ASSERT_EQ(run.status, 0) << run.output;
    const Picture picture = ReadPng(shot);
    ASSERT_EQ(picture.width, 540);  // the default window
    ASSERT_EQ(picture.height, 960);
    const Rgb clear = Bytes(engine::GlRenderer::kClearColor);
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {539, 0}, {0, 959}, {539, 959}, {270, 480}})
        EXPECT_TRUE(Near(picture.At(x, y), clear)) << "at " << x << "," << y;
}

// A held pointer at a window point: the marker is drawn right there and not at the point mirrored
// top to bottom (a missed flip between window and GL coordinates would put it there).
struct HoldCase {
    int width, height, x, y;
    friend std::ostream& operator<<(std::ostream& out, const HoldCase& c) {
        return out << c.width << "x" << c.height << " window, pointer at " << c.x << "," << c.y;
    }
};

class DesktopHold : public DesktopWindow, public ::testing::WithParamInterface<HoldCase> {};

TEST_P(DesktopHold, TheMarkerIsUnderTheHeldPointer) {
    const HoldCase c = GetParam();
    const auto shot = dir / "hold.png";
    const ProgramRun run = Run({"--frames", "20", "--size", std::to_string(c.width) + "x" + std::to_string(c.height), "--hold",
                                std::to_string(c.x) + "," + std::to_string(c.y), "--screenshot", shot.string()});
    ASSERT_EQ(run.status, 0) << run.output;
    const Picture picture = ReadPng(shot);
    ASSERT_EQ(picture.width, c.width);
    ASSERT_EQ(picture.height, c.height);
    const Rgb marker = Bytes(engine::GlRenderer::kMarkerColor);
    const Rgb clear = Bytes(engine::GlRenderer::kClearColor);
    const int radius = static_cast<int>(engine::GlRenderer::MarkerRadius(c.width, c.height));
    EXPECT_TRUE(Near(picture.At(c.x, c.y), marker)) << "under the pointer";
    EXPECT_TRUE(Near(picture.At(c.x, c.height - 1 - c.y), clear)) << "at the mirrored point";
    EXPECT_TRUE(Near(picture.At(c.x + radius + 3 < c.width ? c.x + radius + 3 : c.x - radius - 3, c.y), clear))
        << "just beside the marker";
}

INSTANTIATE_TEST_SUITE_P(Points, DesktopHold,
                         ::testing::Values(HoldCase{400, 300, 100, 60}, HoldCase{400, 300, 350, 250},
                                           HoldCase{540, 960, 270, 100}),
                         [](const auto& info) {
                             const HoldCase& c = info.param;
                             return std::to_string(c.width) + "x" + std::to_string(c.height) + "At" + std::to_string(c.x) +
                                    "_" + std::to_string(c.y);
                         });

// A script's pointer reaches the window's input as the headless runner's does: in pixels from the
// bottom-left. Pressed at frame 1 and moved at frame 10, the pointer is held where the move left it.
// A point outside the window refuses the script, naming it.
TEST_F(DesktopWindow, AScriptsPointerIsDrawnWhereItsPixelsSay) {
    const auto script = dir / "script.json";
    std::ofstream(script) << R"({"events": [{"frame": 1, "pointer": "down", "x": 50, "y": 50},
                                            {"frame": 10, "pointer": "move", "x": 300, "y": 80}]})";
    const auto shot = dir / "script.png";
    const ProgramRun run = Run({"--frames", "20", "--size", "400x300", "--script", script.string(), "--screenshot", shot.string()});
    ASSERT_EQ(run.status, 0) << run.output;
    const Picture picture = ReadPng(shot);
    ASSERT_EQ(picture.width, 400);
    EXPECT_TRUE(Near(picture.At(300, 300 - 1 - 80), Bytes(engine::GlRenderer::kMarkerColor))) << "where the move left it";
    EXPECT_TRUE(Near(picture.At(50, 300 - 1 - 50), Bytes(engine::GlRenderer::kClearColor))) << "where it was pressed";

    std::ofstream(script) << R"({"events": [{"frame": 1, "pointer": "tap", "x": 50, "y": 900}]})";
    const ProgramRun outside = Run({"--frames", "5", "--size", "400x300", "--script", script.string()});
    EXPECT_EQ(outside.status, 2) << outside.output;
    EXPECT_NE(outside.output.find("lies outside the 400x300 screen"), std::string::npos) << outside.output;
}

// A 720-pixel screen is shorter than the default window: it is made smaller, of the same shape.
// A size asked for is kept as it is.
class SmallScreen : public DesktopWindow {
protected:
    static void SetUpTestSuite() { display = std::make_unique<VirtualDisplay>("1280x720"); }
};

TEST_F(SmallScreen, TheDefaultWindowFitsTheScreenAndKeepsItsShape) {
    const auto shot = dir / "small.png";
    const ProgramRun run = Run({"--frames", "5", "--screenshot", shot.string()});
    ASSERT_EQ(run.status, 0) << run.output;
    const Picture picture = ReadPng(shot);
    const app::WindowSize expected = app::FitToArea({540, 960}, {1280, 720});
    EXPECT_EQ(picture.width, expected.width);
    EXPECT_EQ(picture.height, expected.height);
    EXPECT_LE(picture.height, 720);

    const ProgramRun asked = Run({"--frames", "5", "--size", "300x700", "--screenshot", shot.string()});
    ASSERT_EQ(asked.status, 0) << asked.output;
    const Picture exact = ReadPng(shot);
    EXPECT_EQ(exact.width, 300);
    EXPECT_EQ(exact.height, 700);
}

TEST_F(DesktopWindow, ASceneThatDoesNotLoadEndsTheRunWithStatusTwo) {
    const auto content = dir / "content";
    fs::create_directories(content);
    std::ofstream(content / "build.json") << R"({"scenes": ["boot.json", "level.json"]})";
    std::ofstream(content / "boot.json") << "{ this is not JSON";
    const ProgramRun run = Run({"--frames", "5", "--content", content.string()});
    EXPECT_EQ(run.status, 2) << run.output;
    EXPECT_NE(run.output.find("boot.json"), std::string::npos) << run.output;
}

TEST_F(DesktopWindow, ALevelOutsideTheBuildEndsTheRunWithStatusTwo) {
    const ProgramRun run = Run({"--frames", "5", "--level", "3"});  // the fixture has levels 1 and 2
    EXPECT_EQ(run.status, 2) << run.output;
    EXPECT_NE(run.output.find("there is no level 3 in the build (it has levels 1 to 2)"), std::string::npos) << run.output;
}

// A run of --frames steps at a fixed step, however fast the machine draws: the same options give the
// same picture. Level 1 with the bot playing, so the camera's flight, the characters and the screens
// all move between frames.
TEST_F(DesktopWindow, TheSameBoundedRunOfALevelGivesTheSamePicture) {
    std::vector<Picture> pictures;
    for (const char* name : {"a.png", "b.png"}) {
        const auto shot = dir / name;
        const ProgramRun run = Run({"--content", std::string(CROWD_SOURCE_DIR) + "/content", "--level", "1", "--autoplay",
                                    "--size", "270x480", "--frames", "150", "--screenshot", shot.string()});
        ASSERT_EQ(run.status, 0) << run.output;
        pictures.push_back(ReadPng(shot));
        ASSERT_EQ(pictures.back().width, 270);
    }
    EXPECT_TRUE(pictures[0].rgb == pictures[1].rgb) << "two runs of the same 150 frames drew different pictures";
}

// The preferences go where --prefs says, and the user's own file is left alone; a place where they
// cannot be kept refuses the run before the window opens.
TEST_F(DesktopWindow, PreferencesAreKeptInTheFileAskedFor) {
    const auto prefs = dir / "mine" / "prefs.json";
    const ProgramRun run = Run({"--frames", "5", "--prefs", prefs.string()});
    ASSERT_EQ(run.status, 0) << run.output;
    std::ifstream in(prefs);
    ASSERT_TRUE(in) << "no preferences file at " << prefs;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("\"CurrentScene\""), std::string::npos) << text;  // the boot scene stored the level it opened
    EXPECT_FALSE(fs::exists(dir / "data" / "crowd-game" / "prefs.json")) << "the user's preferences were written";

    fs::create_directories(dir / "taken" / "prefs.json");
    const ProgramRun refused = Run({"--frames", "5", "--prefs", (dir / "taken" / "prefs.json").string()});
    EXPECT_EQ(refused.status, 2) << refused.output;
    EXPECT_NE(refused.output.find("taken/prefs.json: the preferences cannot be kept there"), std::string::npos) << refused.output;
}

TEST_F(DesktopWindow, ABadOptionPrintsTheUsageAndEndsWithStatusTwo) {
    const ProgramRun run = Run({"--frames", "many"});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.output.find("--frames"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("usage: crowd_desktop"), std::string::npos) << run.output;
}

}  // namespace
