// Where the notice of unsaved progress stands: over no part of the leader, from the level's opening
// camera flight through the first seconds of play, and clear of the thumb's half of the screen,
// on every level, on a tall phone (390 x 844 at scale 3) and the desktop window (the reference's
// shape). Along the bottom edge, as it stood first, the leader rose through it in every opening flight.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "apps/bot/Bot.h"
#include "apps/common/FrameDriver.h"
#include "apps/common/GameSetup.h"
#include "engine/platform/Files.h"
#include "engine/platform/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/UiRect.h"
#include "game/player/MovementController.h"
#include "game/ui/WorldToCanvas.h"

namespace {

struct Box {
    float x0, y0, x1, y1;
    [[nodiscard]] bool Overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

struct ScreenSize {
    int width, height;
};

// The leader's figure on the screen, in pixels from the bottom-left: the box round its feet and its
// head, half a unit to either side. Empty when any of it lies behind the camera.
std::optional<Box> LeaderOnScreen(engine::Scene& scene, const engine::SceneObject& canvasElement, float scale) {
    const auto mover = scene.Find<MovementController>();
    const auto camera = scene.Find<engine::Camera>();
    if (!mover || !camera) return std::nullopt;
    const engine::Vec3 feet = mover->Owner().GetTransform().Position();
    Box box{1e9f, 1e9f, -1e9f, -1e9f};
    for (const float up : {0.0f, 2.2f})
        for (const float side : {-0.6f, 0.6f})
            for (const float depth : {-0.6f, 0.6f}) {
                const auto at = WorldToCanvas(*camera, feet + engine::Vec3{side, up, depth}, canvasElement);
                if (!at) return std::nullopt;
                box = {std::min(box.x0, at->x * scale), std::min(box.y0, at->y * scale), std::max(box.x1, at->x * scale),
                       std::max(box.y1, at->y * scale)};
            }
    return box;
}

TEST(SaveNotice, HidesNoPartOfTheLeaderNorTheThumbsHalfOfTheScreen) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("crowd-notice-place-" + std::to_string(::getpid()));
    for (const ScreenSize screen : {ScreenSize{1170, 2532}, ScreenSize{540, 960}}) {
        for (int level = 1; level <= 6; ++level) {
            SCOPED_TRACE("level " + std::to_string(level) + " on " + std::to_string(screen.width) + "x" +
                         std::to_string(screen.height));
            std::filesystem::remove_all(dir);
            engine::RuntimeOptions options;
            options.seed = 1;
            options.prefs = std::make_unique<engine::FilePrefsStorage>((dir / "prefs.json").string());
            engine::Runtime runtime(std::move(options));
            runtime.GetScreen().Set(screen.width, screen.height);
            app::InstallGame(runtime);
            app::LoadBuild(runtime, std::string(CROWD_SOURCE_DIR) + "/content");
            app::FrameDriver driver(runtime);
            engine::FullDisk disk;
            engine::InjectedFileFaults faults(disk);
            runtime.LoadSceneNow(level);
            app::Bot bot(1);
            int shown = 0, leaderSeen = 0;
            for (int frame = 0; frame < 60 * 12; ++frame) {
                if (frame == 1) runtime.Preferences().SetInt("NoticeProbe", 1);  // a change the disk cannot keep
                bot.BeforeFrame(&runtime.ActiveScene(), runtime.GetInput());
                driver.FixedFrame(1.0f / 60);
                if (!driver.SavingNotice().Showing()) continue;
                shown += 1;
                const engine::SceneObject* strip = nullptr;
                for (engine::SceneObject* o : runtime.ActiveScene().AllObjects())
                    if (o->Name() == "Save Notice Strip") strip = o;
                ASSERT_NE(strip, nullptr);
                const engine::UiBox r = engine::UiLayout::ScreenRectOf(*strip, screen.width, screen.height);
                const Box notice{r.x, r.y, r.x + r.width, r.y + r.height};
                EXPECT_GT(notice.y0, 0.5f * static_cast<float>(screen.height)) << "the thumb's half is the lower one";
                const float scale = engine::UiLayout::ScaleOf(*strip, screen.width, screen.height);
                const auto leader = LeaderOnScreen(runtime.ActiveScene(), *strip, scale);
                if (!leader) continue;
                leaderSeen += 1;
                EXPECT_FALSE(leader->Overlaps(notice))
                    << "frame " << frame << ": the leader stands at " << leader->x0 << ".." << leader->x1 << " x "
                    << leader->y0 << ".." << leader->y1 << ", the notice at " << notice.y0 << ".." << notice.y1;
            }
            EXPECT_GT(shown, 60 * 11) << "the notice showed through the run";
            EXPECT_GT(leaderSeen, 60 * 9);
        }
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
