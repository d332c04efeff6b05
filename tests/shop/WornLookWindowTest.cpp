// The worn look drawn in the desktop window under Xvfb: level 1 with the leader in CHERRY shows a
// patch of its red that the same run in the free look does not, and a look worn without being owned
// (a hand-edited file) is not drawn.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

#include "desktop/ChildProcess.h"
#include "desktop/Picture.h"
#include "desktop/VirtualDisplay.h"

namespace {

namespace fs = std::filesystem;

// CHERRY (0.94, 0.22, 0.32) under the level's light: red well above green and blue.
bool Cherry(const Rgb& p) { return p[0] > 150 && p[1] < 90 && p[2] < 110 && p[0] - p[2] > 90; }

int CherryPixels(const Picture& p) {
    int n = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) n += Cherry(p.At(x, y));
    return n;
}

class WornLookWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() { display = std::make_unique<VirtualDisplay>(); }
    static void TearDownTestSuite() { display.reset(); }

    // 200 frames of level 1 with play under way (no start screen, no daily panel) on these looks.
    Picture Shot(const std::string& name, const std::string& looks) {
        const fs::path dir = fs::temp_directory_path() / ("crowd-worn-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        const fs::path prefs = dir / (name + ".json"), png = dir / (name + ".png");
        std::ofstream(prefs) << R"({"ints": {"Game": 0, "DailyCollected": 0)" << looks << R"(}, "floats": {"Coins": 0}})";
        const ProgramRun run = RunProgram({CROWD_DESKTOP_PROGRAM, "--size", "270x480", "--level", "1", "--prefs", prefs.string(),
                                           "--frames", "200", "--screenshot", png.string()},
                                          {{"DISPLAY", display->Name()}, {"ASAN_OPTIONS", "detect_leaks=0"}});
        EXPECT_EQ(run.status, 0) << run.output;
        Picture p = ReadPng(png);
        fs::remove_all(dir);
        return p;
    }

    static inline std::unique_ptr<VirtualDisplay> display;
};

TEST_F(WornLookWindow, TheLeaderIsDrawnInTheLookItWears) {
    const Picture free = Shot("free", "");
    const Picture cherry = Shot("cherry", R"(, "LookOwned.2": 1, "LookWorn.Leader": 2)");
    ASSERT_GT(free.width, 0);
    ASSERT_GT(cherry.width, 0);
    // The street has a few red pixels of its own (sirens, a red car); the leader adds a patch.
    EXPECT_GT(CherryPixels(cherry), CherryPixels(free) + 40) << "the leader's body in CHERRY";
    // A look that is not owned is not worn, whatever the file says: the free look again.
    const Picture unowned = Shot("unowned", R"(, "LookWorn.Leader": 2)");
    EXPECT_EQ(CherryPixels(unowned), CherryPixels(free));
}

}  // namespace
