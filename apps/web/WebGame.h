#pragma once
// The web form of the game: one per page. It owns the runtime, the canvas's WebGL2 renderer and
// the browser input, and runs one frame each time the browser asks for one.
//
//   WebGame     builds the runtime and starts the boot scene (throws engine::SceneError)
//   Frame       fits the canvas to the page, runs a frame at real frame time; false once the game has quit
//   Resume      the page shows again after it was hidden: the game goes on where it stood
//   Stats, SceneName, SceneIndex   what the page's test hook reports

#include <cstdint>
#include <string>

#include "apps/common/FrameDriver.h"
#include "engine/runtime/Runtime.h"
#include "engine/input/backends/web/WebInput.h"
#include "engine/render/backends/gl/GlRenderer.h"
#include "engine/render/backends/gl/UiRenderer.h"

namespace app {

struct WebStats {
    std::int64_t frames = 0;
    bool pointerHeld = false;
    float pointerX = 0, pointerY = 0;  // canvas pixels, origin bottom-left
    int presses = 0, releases = 0;     // frames in which the pointer went down / up
    int width = 0, height = 0;         // the canvas's backing size in pixels
    int drawCalls = 0, instances = 0;  // what the last frame drew
};

class WebGame {
public:
    WebGame(const char* canvasSelector, const std::string& contentDir);
    WebGame(const WebGame&) = delete;
    WebGame& operator=(const WebGame&) = delete;

    [[nodiscard]] bool Frame(double nowMilliseconds);
    void QuitNow();  // the application-quit steps, once (the page is going away)
    [[nodiscard]] bool HasQuit() const noexcept { return _quit; }
    void Resume() noexcept { _driver.Resume(); }
    [[nodiscard]] const WebStats& Stats() const noexcept { return _stats; }
    [[nodiscard]] std::string SceneName() const;  // empty before the first scene
    [[nodiscard]] int SceneIndex() const;         // build index; -1 before the first scene

private:
    void FitCanvas();

    std::string _canvas;
    engine::Runtime _runtime;
    engine::WebInput _input;
    engine::GlRenderer _renderer;
    engine::UiRenderer _ui;
    FrameDriver _driver;
    WebStats _stats;
    bool _quit = false;
};

}  // namespace app
