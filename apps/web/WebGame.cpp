#include "apps/web/WebGame.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "engine/audio/WebAudioOutput.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Prefs.h"
#include "game/crowd/CrowdTargetController.h"
#include "game/player/MovementController.h"
#include "game/ui/WinPopUpUI.h"

// clang-format off
// The canvas's backing store: the page's own canvas, or the one it handed to the game's worker.
EM_JS(void, crowd_set_canvas_size, (int width, int height), {
    Module.canvas.width = width;
    Module.canvas.height = height;
});
// clang-format on

namespace app {
namespace {

SessionOptions BrowserOptions() {
    SessionOptions options;
    options.runtime.prefs = std::make_unique<engine::BrowserPrefsStorage>();
    return options;
}

}  // namespace

WebGame::WebGame(const CanvasView& view, std::string contentDir, PageOptions options)
    : _view(view),
      _contentDir(std::move(contentDir)),
      _options(std::move(options)),
      _session(BrowserOptions()),
      _runtime(_session.Runtime()),
      _input(_session.Input()) {
    _session.DrawWith([this](engine::Scene& scene) {
        if (_renderer) _renderer->Render(scene, _runtime.GetInput(), _stats.width, _stats.height);
    });
    _sceneArrived = _runtime.AddSceneLoadedListener([this](const engine::Scene&) { _newScene = true; }, "web shaders");
    FitCanvas();
}

bool WebGame::StartStep() {
    _startWaits = false;
    switch (_startStep++) {
        // Steps without GL first: the page makes the canvas's context once they are done, so that
        // they overlap the browser bringing up its GPU side.
        case 0:
            _session.LoadContent(_contentDir, _options.sample);
            CheckLevel(_options, _runtime.SceneCount());
            return false;
        case 1:
            // The first scene is built a part a step; so is every scene the game loads later, at
            // the end of one frame after another, the old scene playing on until the new one is in.
            _runtime.SetSteppedLoads(true);
            _runtime.BeginSceneLoad(_options.level.value_or(0));
            if (_options.autoplay) _session.Autoplay(_options.seed, !_options.botTapsScreens);
            return false;
        case 2:
            if (!_runtime.StepSceneLoad()) --_startStep;
            return false;
        case 3:
            // The UI's glyph atlas is made without GL, a few glyphs a step.
            _atlas = engine::UiRenderer::ReadAtlas({_contentDir + "/fonts/DejaVuSans-Bold.ttf", "/content/fonts/DejaVuSans-Bold.ttf"}, false);
            return false;
        case 4:
            if (_atlas && !_atlas->MakePrintable(kGlyphsAStep)) --_startStep;
            return false;
        case kFirstDrawingStep:
            // The drawers' shaders start compiling here, the first scene's variants the step
            // after, and all are asked about once compiled.
            _renderer = std::make_unique<engine::FrameRenderer>();
            _renderer->SetDynamicResolution(_options.dynamicResolution);
            _renderer->SetKeepsShownFrame(true);  // a canvas shows its last picture until it is drawn again
            _renderer->SetStatsShown(_options.stats);
            _renderer->UseAtlas(std::move(_atlas));
            return false;
        case 6:
            FitCanvas();  // the canvas at its own size, in a step apart (its drawing buffer is made anew)
            return false;
        case 7:
            // The shader variants the first frame draws, compiled before it rather than inside it.
            if (_runtime.HasScene()) _renderer->StartProgramsFor(_runtime.ActiveScene(), _stats.width, _stats.height);
            _newScene = false;
            _programPolls = 0;
            return false;
        case 8:
            // One program a step, each once its compile is done where the browser can say so. Past
            // kProgramPolls steps the start goes on, and the first frame asks about the rest.
            if (_renderer->ProgramsPending() && ++_programPolls < kProgramPolls) {
                _startWaits = !_renderer->FinishReadyProgram();
                --_startStep;
                return false;
            }
            return true;
        default:
            return true;
    }
}

void WebGame::FitCanvas() {
    // The screen is the canvas's size on the page × devicePixelRatio: the game, its UI and the
    // pointer are reckoned in those pixels however the page is zoomed, rotated or resized. The
    // backing store holds as many of them as the renderer's pixel budget and its dynamic
    // resolution give (on a phone at scale 3, fewer), and the browser stretches it onto the screen,
    // the one stretch a frame gets.
    const double cssWidth = _view.cssWidth, cssHeight = _view.cssHeight;
    const double ratio = _view.pixelRatio;
    const int width = std::max(1, static_cast<int>(std::lround(cssWidth * ratio)));
    const int height = std::max(1, static_cast<int>(std::lround(cssHeight * ratio)));
    const engine::FrameSize backing = _renderer ? _renderer->FitBacking(width, height, ratio) : engine::FrameSize{width, height};
    // Before the renderer the canvas keeps its small default size: its context is made at that
    // size (a bigger one takes longer), and the renderer's first fit gives it its own.
    if (_renderer && (backing.width != _backing.width || backing.height != _backing.height)) {
        crowd_set_canvas_size(backing.width, backing.height);
        _backing = backing;
    }
    _stats.width = width;
    _stats.height = height;
    _input.SetCanvas(cssWidth, cssHeight, ratio);
    _input.SetScreenPixels(width, height);
    _runtime.GetScreen().Set(width, height);
}

bool WebGame::WaitForPrograms() {
    if (!_holding) return false;
    if (_renderer->ProgramsPending() && ++_programPolls < kProgramPolls) {
        (void)_renderer->FinishReadyProgram();
        return true;
    }
    _holding = false;
    _session.Resume();  // the held frames were no time of the game's
    return false;
}

bool WebGame::Frame(double nowMilliseconds) {
    FitCanvas();
    if (WaitForPrograms()) return true;
    _session.RealFrame(nowMilliseconds / 1000.0);
    if (_newScene && _renderer && _runtime.HasScene()) {
        // A scene loaded after the start: its shader variants compile while the canvas keeps the
        // last picture and the game waits, instead of its first draw waiting for them.
        _newScene = false;
        _renderer->StartProgramsFor(_runtime.ActiveScene(), _stats.width, _stats.height);
        _programPolls = 0;
        _holding = _renderer->ProgramsPending();
    }

    const engine::InputState& input = _runtime.GetInput();
    ++_stats.frames;
    // The sounds are made after the first picture, one a frame, so that picture and the frames
    // after it never wait for all of them; opening the audio makes whatever is left.
    if (!_soundsMade && _stats.frames > 1) _soundsMade = !_runtime.GetAudio().PrepareNext();
    _stats.pointerHeld = input.PointerHeld();
    _stats.pointerX = input.PointerPosition().x;
    _stats.pointerY = input.PointerPosition().y;
    _stats.presses += input.PointerPressed() ? 1 : 0;
    _stats.releases += input.PointerReleased() ? 1 : 0;
    if (_renderer) {
        _stats.drawCalls = _renderer->Stats().drawCalls;
        _stats.instances = _renderer->SceneDrawer().LastDrawList().LastStats().instances;
    }

    if (_session.Running()) return true;
    QuitNow();
    return false;
}

void WebGame::OpenAudio() {
    if (_audioOpen) return;
    _audioOpen = true;
    _runtime.GetAudio().UseOutput(engine::WebAudioOutput::Open());  // the page opened its audio in the player's gesture
}

void WebGame::PrefsSettled(bool stored) {
    _runtime.Preferences().Settled(stored ? std::nullopt : std::optional<std::string>(engine::BrowserPrefsStorage::Refusal()));
}

void WebGame::QuitNow() {
    if (_quit) return;
    _quit = true;
    _session.Finish();
}

std::string WebGame::SceneName() const { return _runtime.HasScene() ? _runtime.ActiveScene().Name() : std::string(); }

int WebGame::SceneIndex() const { return _runtime.HasScene() ? _runtime.ActiveScene().BuildIndex() : -1; }

GameLook WebGame::Look() {
    GameLook look;
    look.coins = _runtime.Preferences().GetFloat("Coins");
    if (!_runtime.HasScene()) return look;
    const engine::Scene& scene = _runtime.ActiveScene();
    if (const engine::Ref<MovementController> leader = scene.Find<MovementController>()) {
        const engine::Vec3 at = leader->GetTransform().Position();
        look.hasLeader = true;
        look.leaderX = at.x;
        look.leaderZ = at.z;
    }
    if (const engine::Ref<CrowdTargetController> crowd = scene.Find<CrowdTargetController>()) look.crowd = crowd->CrowdNumber();
    look.resultUp = static_cast<bool>(scene.Find<WinPopUpUI>());
    return look;
}

}  // namespace app
