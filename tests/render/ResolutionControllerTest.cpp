// The resolution scale against series of frame times: a simulated GPU whose frame time follows
// the scale it is given (or not, when the CPU is the bound), run for thousands of frames.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/render/ResolutionController.h"

namespace {

using engine::ResolutionController;

struct Series {
    std::string name;
    std::function<double(float scale, int frame)> frameTime;  // seconds
    int frames;
    float settledScale;   // the scale over the second half of the run
    double settledShare;  // at least this share of the second half's frames at that scale
    int maxChanges;       // at most this many changes of scale in the second half
};

const std::vector<Series>& Cases() {
    static const std::vector<Series> cases = {
        {"a fast GPU keeps the full picture", [](float, int) { return 0.008; }, 3000, 1.0f, 1.0, 0},
        {"a hitch every half second moves nothing", [](float, int i) { return i % 30 == 0 ? 0.5 : 0.008; }, 3000, 1.0f, 1.0, 0},
        {"frames just on time stay at the full picture", [](float, int) { return 1.0 / 60; }, 3000, 1.0f, 1.0, 0},
        {"a CPU bound keeps the full picture: a coarser one buys no time", [](float, int) { return 0.05; }, 6000, 1.0f, 0.95, 4},
        // Half the time is the CPU's: stepping down helps, down to the floor, though never on time.
        {"a load partly the GPU's steps down to the floor", [](float s, int) { return 0.025 + 0.04 * s * s; }, 6000, 0.5f, 1.0, 0},
        // Pixels cost: 30 ms at the full picture is late, 0.75 (17 ms) is on time, 0.875 (23 ms) is not.
        {"a GPU bound settles on the largest scale on time", [](float s, int) { return 0.030 * s * s; }, 8000, 0.75f, 0.97, 6},
        {"a load that eases comes back to the full picture",
         [](float, int i) { return i < 600 ? 0.05 : 0.008; }, 3000, 1.0f, 1.0, 0},
        {"a heavy start that no scale helps, then a GPU bound: down to what fits",
         [](float s, int i) { return i < 400 ? 0.2 : 0.026 * s * s; }, 8000, 0.875f, 0.97, 6},
    };
    return cases;
}

TEST(ResolutionController, SettlesOnTheLargestScaleThatKeepsTime) {
    for (const Series& c : Cases()) {
        SCOPED_TRACE(c.name);
        ResolutionController controller;
        float scale = controller.Scale();
        int changes = 0, atSettled = 0, secondHalf = 0;
        float lowest = 1;
        for (int i = 0; i < c.frames; ++i) {
            const float next = controller.Update(c.frameTime(scale, i));
            EXPECT_GE(next, ResolutionController::kFloor);
            EXPECT_LE(next, 1.0f);
            lowest = std::min(lowest, next);
            if (i >= c.frames / 2) {
                ++secondHalf;
                if (next != scale) ++changes;
                if (next == c.settledScale) ++atSettled;
            }
            scale = next;
        }
        EXPECT_GE(atSettled, c.settledShare * secondHalf) << "last scale " << scale << ", lowest " << lowest;
        EXPECT_LE(changes, c.maxChanges);
    }
}

TEST(ResolutionController, StepsDownWithinAWindowOfLateFramesAndUpOnlyAfterCalm) {
    ResolutionController controller;
    for (std::size_t i = 0; i + 1 < ResolutionController::kWindow; ++i) EXPECT_EQ(controller.Update(0.05), 1.0f);
    EXPECT_EQ(controller.Update(0.05), 1.0f - ResolutionController::kStep) << "a late window steps down at once";
    for (std::size_t i = 0; i < ResolutionController::kWindow; ++i) controller.Update(0.04);
    EXPECT_EQ(controller.Scale(), 1.0f - 2 * ResolutionController::kStep) << "faster, still late: down again";
    // On time again: the first step up waits for the calm windows.
    int frames = 0;
    while (controller.Scale() < 1.0f && frames < 10000) {
        controller.Update(0.008);
        ++frames;
    }
    EXPECT_EQ(frames, 2 * static_cast<int>(ResolutionController::kWindow) * ResolutionController::kCalmWindows) << "two steps up";
}

TEST(ResolutionController, TheTargetFrameTimeSetsWhatIsLate) {
    ResolutionController controller;
    controller.SetTargetFrameTime(1.0 / 30);
    for (int i = 0; i < 200; ++i) controller.Update(0.03);  // late for 60 a second, on time for 30
    EXPECT_EQ(controller.Scale(), 1.0f);
    controller.SetTargetFrameTime(0);  // no target of its own: the display's usual 60
    EXPECT_DOUBLE_EQ(controller.TargetFrameTime(), 1.0 / 60);
    for (int i = 0; i < 200; ++i) controller.Update(0.03 * controller.Scale() * controller.Scale());
    EXPECT_LT(controller.Scale(), 1.0f);
}

}  // namespace
