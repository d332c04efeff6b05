// crowd_desktop: the game in a window, for developers and level designers. The mouse is the
// pointer; frames run at real frame time, or at a fixed step for a run of --frames N.
#include <GLFW/glfw3.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "apps/common/GameSetup.h"
#include "apps/common/Session.h"
#include "apps/desktop/DesktopOptions.h"
#include "apps/desktop/DesktopWindow.h"
#include "apps/desktop/Screenshot.h"
#include "engine/runtime/Runtime.h"
#include "engine/audio/OpenAlOutput.h"
#include "engine/core/Time.h"
#include "engine/input/backends/glfw/GlfwInput.h"
#include "engine/platform/Files.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/SystemBrowser.h"
#include "engine/render/backends/gl/FrameRenderer.h"
#include "engine/scene_io/SceneLoader.h"

namespace {

using Clock = std::chrono::steady_clock;

// Waits out the rest of the frame when the game asks for a pace of its own; otherwise the swap
// waits for the display.
void Pace(app::DesktopWindow& window, Clock::time_point frameStart) {
    const int fps = engine::Time::TargetFrameRate();
    window.SetSwapInterval(fps > 0 ? 0 : 1);
    if (fps > 0) std::this_thread::sleep_until(frameStart + std::chrono::duration<double>(1.0 / fps));
}

int RunGame(const app::DesktopOptions& options, const std::string& argv0) {
    const std::string prefs = options.prefsFile.empty() ? engine::DefaultPrefsPath() : options.prefsFile;
    try {
        engine::FilePrefsStorage::CheckWritable(prefs);
    } catch (const engine::FileError& e) {
        // A full or read-only disk is no reason not to play: the game keeps its values in memory
        // and shows that they cannot be saved. A path that names the wrong thing is refused.
        if (!engine::IsStorageTrouble(e.code().value())) {
            std::cerr << prefs << ": the preferences cannot be kept there (" << e.what() << ")\n";
            return 2;
        }
        std::cerr << prefs << ": " << e.what() << "; the game goes on, progress is not saved until it can be\n";
    }
    std::optional<app::DesktopWindow> made;
    try {
        made.emplace(options.width, options.height, "Crowd", options.fitToScreen);
    } catch (const app::WindowTooLarge& e) {
        std::cerr << e.what() << "\n";
        return 2;
    }
    app::DesktopWindow& window = *made;
    app::SessionOptions sessionOptions;
    sessionOptions.runtime.prefs = std::make_unique<engine::FilePrefsStorage>(prefs);
    app::Session session(std::move(sessionOptions));
    engine::Runtime& runtime = session.Runtime();
    runtime.GetAudio().UseOutput(engine::OpenAlOutput::OpenDevice());  // none: silent
    engine::GlfwInput input(window.Handle(), runtime.GetInput());
    input.UpdateScreenSize(runtime.GetScreen());
    engine::SystemBrowser::SetOpener(engine::SystemBrowser::SpawnXdgOpen);
    std::unique_ptr<engine::FrameRenderer> renderer;  // made once the content folder is known
    session.DrawWith([&](engine::Scene& scene) {
        const engine::PixelSize size = window.FramebufferSize();
        if (renderer) renderer->Render(scene, runtime.GetInput(), size.width, size.height);
    });
    if (options.hold) {
        // The real cursor goes there too, so the window's own cursor events agree with the script.
        glfwSetCursorPos(window.Handle(), options.hold->x, options.hold->y);
        input.CursorMoved(options.hold->x, options.hold->y);
        input.ButtonChanged(true);
    }

    try {
        const std::string content = options.contentDir.empty() ? app::FindContentDir(argv0) : options.contentDir;
        session.LoadContent(content, options.sample);
        session.Start(options.level ? app::LevelIndex(runtime, *options.level) : 0);
        // A content folder without the UI font (a test's, a look-book's) borrows the game's.
        renderer = std::make_unique<engine::FrameRenderer>(std::vector<std::string>{
            content + "/fonts/DejaVuSans-Bold.ttf", app::FindContentDir(argv0) + "/fonts/DejaVuSans-Bold.ttf"});
        // A run of a fixed number of frames keeps its pictures the same on any machine.
        renderer->SetDynamicResolution(!options.frames);
    } catch (const engine::SceneError& e) {
        std::cerr << e.what() << "\n";
        return 2;
    }

    if (!options.script.empty()) {
        try {
            session.PlayScript(app::ReadInputScript(options.script, options.width, options.height));
        } catch (const std::exception& e) {
            std::cerr << e.what() << "\n";
            return 2;
        }
    }
    if (options.autoplay) session.Autoplay(options.seed);
    bool statsKeyDown = false;
    for (;;) {
        const auto start = Clock::now();
        // F3 shows and hides the drawing's figures (fps, frame time, draws, triangles, scale).
        const bool statsKey = glfwGetKey(window.Handle(), GLFW_KEY_F3) == GLFW_PRESS;
        if (statsKey && !statsKeyDown) renderer->SetStatsShown(!renderer->StatsShown());
        statsKeyDown = statsKey;
        input.UpdateScreenSize(runtime.GetScreen());
        // A held point stays put whatever the window reports: a display that an earlier window used
        // can still send that window's last cursor position to a new one.
        if (options.hold) input.CursorMoved(options.hold->x, options.hold->y);
        try {
            // A bounded run is a reproducible one: its frames do not depend on how fast this machine draws.
            if (options.frames) session.FixedFrame(app::kFixedStep);
            else session.RealFrame(std::chrono::duration<double>(start.time_since_epoch()).count());
        } catch (const engine::SceneError& e) {
            std::cerr << e.what() << "\n";
            return 2;
        }
        const bool lastFrame = (options.frames && session.Frames() >= *options.frames) || !session.Running() || window.ShouldClose();
        if (lastFrame && !options.screenshot.empty()) {
            const engine::PixelSize size = window.FramebufferSize();
            app::WriteScreenshot(options.screenshot, size.width, size.height);
        }
        window.Present();
        if (lastFrame) break;
        if (!options.frames) Pace(window, start);
    }
    session.Finish();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    app::DesktopOptions options;
    try {
        options = app::ParseDesktopOptions(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const app::DesktopUsageError& e) {
        std::cerr << e.what() << "\n" << app::DesktopUsage();
        return 2;
    }
    if (options.help) {
        std::cout << app::DesktopUsage();
        return 0;
    }
    try {
        return RunGame(options, argv[0]);
    } catch (const std::exception& e) {
        std::cerr << "crowd_desktop: " << e.what() << "\n";
        return 1;
    }
}
