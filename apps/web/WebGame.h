#pragma once
// The web form of the game: one per page. It owns the session (apps/common/Session.h), the canvas's
// WebGL2 renderer and the browser input, and runs one frame each time the browser asks for one.
//
//   WebGame     builds the session and the browser input; `view` is the canvas as the page last
//               described it (its CSS size and the device pixel ratio), read at each frame
//   StartStep   one step of the start: the build list, the boot scene or the level the address
//               names (a part a step), the glyph atlas (a few glyphs a step);
//               then, drawing, the renderers and the first scene's shader variants (they start
//               compiling), and the shaders asked about one a step once compiled; true once the
//               game is ready for its first frame. The page runs the steps in short browser tasks,
//               so that the browser paints the loading screen between them (throws
//               engine::SceneError, PageOptionError)
//   OpenAudio   opens the audio device (once): the page does it inside the player's first touch,
//               click or key once the game runs; the music that began before starts then
//   StartWaits  the last step found only shaders still compiling: the next one is worth a wait
//   StartDraws  the next start step draws: the canvas's GL context must be current by then
//   Frame       fits the canvas to the page, lets the bot decide (?autoplay=1), runs a frame at
//               real frame time; false once the game has quit. After a scene loaded later comes
//               in, its shader variants start compiling and the frames wait for them (the
//               canvas showing the last picture) instead of the first draw stalling on them
//   Resume      the page shows again after it was hidden: the game goes on where it stood
//   ContextRestored  the canvas's GL context is back after a loss: every GL object made again
//   PageInput   where the page's touch, mouse and key events go
//   PrefsSettled  the page kept (or refused) the preferences the game's worker sent it
//   Stats, Drawing, SceneName, SceneIndex, Look   what the page's test hook reports

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "apps/common/Session.h"
#include "apps/web/PageOptions.h"
#include "engine/runtime/Runtime.h"
#include "engine/input/backends/web/WebInput.h"
#include "engine/render/backends/gl/FrameRenderer.h"

namespace app {

struct WebStats {
    std::int64_t frames = 0;
    bool pointerHeld = false;
    float pointerX = 0, pointerY = 0;  // canvas pixels, origin bottom-left
    int presses = 0, releases = 0;     // frames in which the pointer went down / up
    int width = 0, height = 0;         // the canvas's backing size in pixels
    int drawCalls = 0, instances = 0;  // what the last frame drew
};

// The canvas on the page: its size there (CSS pixels) and the screen's pixels to one of them.
struct CanvasView {
    double cssWidth = 0, cssHeight = 0;
    double pixelRatio = 1;
};

// The game as a player sees it, read from the scene when asked.
struct GameLook {
    bool hasLeader = false;
    float leaderX = 0, leaderZ = 0;  // the leader on the ground, world units
    int crowd = 0;                   // followers in the crowd (the slider's n)
    float coins = 0;                 // the stored coin total ("Coins")
    bool resultUp = false;           // the result screen shows
};

class WebGame {
public:
    WebGame(const CanvasView& view, std::string contentDir, PageOptions options);
    WebGame(const WebGame&) = delete;
    WebGame& operator=(const WebGame&) = delete;

    [[nodiscard]] bool StartStep();
    [[nodiscard]] bool StartDraws() const noexcept { return _startStep >= kFirstDrawingStep; }
    [[nodiscard]] bool StartWaits() const noexcept { return _startWaits; }
    [[nodiscard]] bool Frame(double nowMilliseconds);
    void OpenAudio();
    void QuitNow();  // the application-quit steps, once (the page is going away)
    [[nodiscard]] bool HasQuit() const noexcept { return _quit; }
    void Resume() noexcept { _session.Resume(); }
    void ContextRestored() { if (_renderer) _renderer->ContextRestored(); }
    [[nodiscard]] engine::WebInput& PageInput() noexcept { return _input; }
    void PrefsSettled(bool stored);  // the page's answer to a store sent from the worker
    [[nodiscard]] const WebStats& Stats() const noexcept { return _stats; }
    [[nodiscard]] const engine::FrameStats& Drawing() const noexcept {
        static const engine::FrameStats kNone;  // before the start's first step
        return _renderer ? _renderer->Stats() : kNone;
    }
    [[nodiscard]] std::string SceneName() const;  // empty before the first scene
    [[nodiscard]] int SceneIndex() const;         // build index; -1 before the first scene
    [[nodiscard]] GameLook Look();
    [[nodiscard]] bool Autoplay() const noexcept { return _session.Autoplayer() != nullptr; }
    [[nodiscard]] bool Unsaved() noexcept { return _runtime.Preferences().SaveProblem().has_value(); }

private:
    void FitCanvas();
    // While a scene loaded after the start has shader variants compiling: one asked about, and
    // true (the frame waits); false once none is left or kProgramPolls frames have waited.
    [[nodiscard]] bool WaitForPrograms();

    const CanvasView& _view;
    std::string _contentDir;
    PageOptions _options;
    Session _session;
    engine::Runtime& _runtime;  // the session's
    engine::WebInput _input;
    engine::FrameSize _backing;  // the canvas's backing store
    std::unique_ptr<engine::FrameRenderer> _renderer;  // made by the start's first drawing step
    int _startStep = 0;
    static constexpr int kFirstDrawingStep = 5;  // the steps before it use no GL
    static constexpr int kGlyphsAStep = 8;
    std::unique_ptr<engine::GlyphAtlas> _atlas;  // made before the renderer, handed to it
    bool _startWaits = false;
    // Steps that wait for the shaders' compiles before the start goes on without them (a browser
    // that says "not done" for ever must not hold the start; the first frame asks about the rest).
    static constexpr int kProgramPolls = 200;
    int _programPolls = 0;
    engine::Connection _sceneArrived;  // sets _newScene
    bool _newScene = false;  // a scene came in whose shader variants are not started yet
    bool _holding = false;   // frames wait for those variants (WaitForPrograms)
    WebStats _stats;
    bool _quit = false;
    bool _audioOpen = false;
    bool _soundsMade = false;  // every sound's samples made, one a frame after the first picture
};

}  // namespace app
