#include "apps/web/WebGame.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "apps/common/GameSetup.h"
#include "engine/platform/Prefs.h"

// clang-format off
// The sample the page asks for with ?sample=NAME, or "" for the game (freed by the caller).
EM_JS(char*, crowd_sample_name, (), {
    var m = /[?&]sample=([^&#]*)/.exec(location.search);
    return stringToNewUTF8(m ? decodeURIComponent(m[1]) : "");
});
// clang-format on

namespace app {
namespace {

engine::RuntimeOptions BrowserOptions() {
    engine::RuntimeOptions options;
    options.prefs = std::make_unique<engine::BrowserPrefsStorage>();
    return options;
}

}  // namespace

WebGame::WebGame(const char* canvasSelector, const std::string& contentDir)
    : _canvas(canvasSelector),
      _runtime(BrowserOptions()),
      _input(_canvas, _runtime.GetInput()),
      _ui({contentDir + "/fonts/DejaVuSans-Bold.ttf", "/content/fonts/DejaVuSans-Bold.ttf"}),
      _driver(_runtime) {
    InstallGame(_runtime);
    _runtime.Phases().Join(engine::FramePhase::Render, "gl", [this](engine::Scene& scene) {
        _renderer.Render(&scene, _runtime.GetInput(), _stats.width, _stats.height);
        _ui.Render(scene, _stats.width, _stats.height);
    });
    FitCanvas();
    char* sample = crowd_sample_name();
    const std::string sampleName = sample ? sample : "";
    std::free(sample);
    if (sampleName.empty()) LoadBuild(_runtime, contentDir);
    else LoadSampleBuild(_runtime, contentDir, sampleName);
    _runtime.LoadSceneNow(0);
}

void WebGame::FitCanvas() {
    // The backing store follows the canvas's size on the page × devicePixelRatio, so one canvas
    // pixel is one device pixel however the page is zoomed, rotated or resized.
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size(_canvas.c_str(), &cssWidth, &cssHeight);
    const double ratio = emscripten_get_device_pixel_ratio();
    const int width = std::max(1, static_cast<int>(std::lround(cssWidth * ratio)));
    const int height = std::max(1, static_cast<int>(std::lround(cssHeight * ratio)));
    if (width != _stats.width || height != _stats.height) {
        emscripten_set_canvas_element_size(_canvas.c_str(), width, height);
        _stats.width = width;
        _stats.height = height;
    }
    _runtime.GetScreen().Set(width, height);
}

bool WebGame::Frame(double nowMilliseconds) {
    FitCanvas();
    _driver.RealFrame(nowMilliseconds / 1000.0);

    const engine::InputState& input = _runtime.GetInput();
    ++_stats.frames;
    _stats.pointerHeld = input.PointerHeld();
    _stats.pointerX = input.PointerPosition().x;
    _stats.pointerY = input.PointerPosition().y;
    _stats.presses += input.PointerPressed() ? 1 : 0;
    _stats.releases += input.PointerReleased() ? 1 : 0;
    _stats.drawCalls = _renderer.DrawCalls();
    _stats.instances = _renderer.LastDrawList().LastStats().instances;

    if (_driver.Running()) return true;
    QuitNow();
    return false;
}

void WebGame::QuitNow() {
    if (_quit) return;
    _quit = true;
    _driver.Finish();
}

std::string WebGame::SceneName() const { return _runtime.HasScene() ? _runtime.ActiveScene().Name() : std::string(); }

int WebGame::SceneIndex() const { return _runtime.HasScene() ? _runtime.ActiveScene().BuildIndex() : -1; }

}  // namespace app
