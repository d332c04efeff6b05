// crowd_web: the game in a browser canvas, on phones (touch) and desktops (mouse).
//
// The same module runs in a worker of its own, drawing on the canvas the page handed it, or on the
// page's thread where the browser cannot draw WebGL 2 from a worker (game_link.js: what passes
// between the page and the game). The page sends input, the canvas's size and hide/show; the game
// sends its status line, sound, and its state for the page's test hook.
//
// Start-up: main() brings the browser's stored files into /persist; once they are there,
// crowd_start() builds the game, whose start runs in steps (the canvas's WebGL2 context is made
// before the first step that draws), and hands the frame loop to the browser.
#include <emscripten/emscripten.h>
#include <emscripten/html5_webgl.h>

#include <cstdint>
#include <exception>
#include <memory>
#include <string>

#include "apps/web/DisplayPacer.h"
#include "apps/web/WebGame.h"
#include "engine/core/AtScopeExit.h"
#include "engine/core/Time.h"
#include "engine/render/backends/gl/GlProgram.h"
#include "engine/scene_io/SceneLoader.h"

namespace {

// Preloaded with the page: the game's content, and the renderer's look-book scene (?content=showcase).
constexpr const char* kContentDir = "/content";
constexpr const char* kShowcaseDir = "/showcase";

std::unique_ptr<app::WebGame> g_game;
std::string g_error;
std::string g_sceneName;
app::GameLook g_look;  // what the test hook last asked for
app::CanvasView g_view;  // the canvas as the page last described it
std::string g_keyCodes;  // the key codes the game names, for the page
app::DisplayPacer g_pacer;  // which display callbacks start a game frame
bool g_looping = false;  // the browser runs our frame loop (it may be paused)
bool g_paused = false;   // paused because the page is hidden
bool g_pageHidden = false;  // what the page last said
bool g_contextLost = false;  // the canvas's GL context is gone until the browser restores it
int g_startTasks = 0;  // start tasks run so far, for their user timings
bool g_contextMade = false;  // the canvas's GL context exists (made by the start)
constexpr int kGpuWaitMilliseconds = 5;  // between looks at the GPU warm-up, once nothing else is left to start
// A start task's steps, until one of them ends past this: long enough to do some work between
// the browser's own tasks, short enough for the page to answer a touch at once. A step itself
// can take several milliseconds, so the budget is small: a task that ran past it by one step
// still stays short on a phone whose CPU is a few times slower than a desktop's.
constexpr double kStartTaskMilliseconds = 3;
constexpr std::int64_t kMeasuredFrames = 40;  // the first frames get user timings too

// Where the browser has it, the start asks whether a shader is compiled before asking how it went,
// so that the page's thread never waits for a compile.
void EnableParallelCompile() {
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_get_current_context();
    engine::gl::UseParallelCompile(context > 0 && emscripten_webgl_enable_extension(context, "KHR_parallel_shader_compile"));
}

// The canvas's WebGL2 context, made current; false where the browser has none.
bool MakeContext();

}  // namespace

// clang-format off
EM_JS(void, crowd_show_status, (const char* text, int isError), {
    Module.crowdToPage({ type: "status", text: UTF8ToString(text), error: !!isError });
});

// The canvas's WebGL2 context (the page's canvas, or the one it handed to the worker), made
// current; 0 where the browser has none. The canvas is opaque (the page never shows through the
// frame); only the extension the game asks for is turned on (EnableParallelCompile): turning on
// every one the browser offers costs the context's creation tens of milliseconds.
EM_JS(int, crowd_make_context, (), {
    var handle = GL.createContext(Module.canvas, {
        alpha: false, depth: true, stencil: false, antialias: false, premultipliedAlpha: true,
        preserveDrawingBuffer: false, powerPreference: "default", failIfMajorPerformanceCaveat: false,
        majorVersion: 2, minorVersion: 0, enableExtensionsByDefault: 0
    });
    if (handle) GL.makeContextCurrent(handle);
    return handle;
});

// The canvas's context lost and given back: the default on a loss is prevented (it would refuse
// the restore).
EM_JS(void, crowd_watch_context, (), {
    Module.canvas.addEventListener("webglcontextlost", function(event) {
        event.preventDefault();
        _crowd_context_lost();
    }, false);
    Module.canvas.addEventListener("webglcontextrestored", function() { _crowd_context_restored(); }, false);
});

// In the worker, the game's state for the page: after a pause, a loss or an error, and after a
// frame until the first one is drawn (the page's loader waits for it); after every frame only once
// the page's test hook has been asked (game_link.js: "watch-state"), so that a player's frames pay
// for no snapshot and wake the page's thread for nothing. On the page's thread the hook reads the
// state when asked.
EM_JS(void, crowd_post_state, (int afterFrame), {
    if (!Module.crowdInWorker) return;
    if (afterFrame && !Module.crowdStateWatched && Module.crowdFirstFramePosted) return;
    var state = Module.crowdSnapshot();
    if (state.frames > 0) Module.crowdFirstFramePosted = true;
    postMessage({ type: "state", state: state });
});

// The save store keeps its files in /persist; the browser keeps them in IndexedDB between visits.
EM_JS(void, crowd_mount_persistent_files, (), {
    FS.mkdir("/persist");
    FS.mount(IDBFS, {}, "/persist");
    FS.syncfs(true, function(err) {
        if (err) console.warn("reading the stored files failed; starting without them", err);
        _crowd_start();
    });
});

// The next start task, through a message: it runs as soon as the browser's own tasks allow.
EM_JS(void, crowd_next_start_task, (), {
    if (!Module.crowdStartChannel) {
        Module.crowdStartChannel = new MessageChannel();
        Module.crowdStartChannel.port1.onmessage = function() { _crowd_start_task(); };
    }
    Module.crowdStartChannel.port2.postMessage(0);
});

// Whether the page's warm-up of the browser's GPU side is over (index.html).
EM_JS(int, crowd_gpu_warm, (), { return Module.crowdGpuWarm === false ? 0 : 1; });

// Each task of the start, and the first frames, as user timings ("crowd start 3"): what the
// browser's performance panel and a start-up trace show beside the browser's own tasks.
EM_JS(void, crowd_measure, (const char* name, double start), {
    if (!performance.measure) return;
    // The worker's timings go on the page's timeline, where its performance panel shows them.
    if (Module.crowdInWorker) {
        var origin = performance.timeOrigin;
        postMessage({ type: "measure", name: UTF8ToString(name), start: origin + start, end: origin + performance.now() });
    } else {
        performance.measure(UTF8ToString(name), { start: start });
    }
});
// The audio device opens on the player's first touch, click or key once the game runs: a phone's
// browser keeps a device opened before a gesture suspended anyway, and opening it (the audio
// context, every clip uploaded) is a long task the start need not pay for.
// The page opens its sound inside that gesture and says so (crowd_open_audio).
EM_JS(void, crowd_open_audio_on_gesture, (), { Module.crowdToPage({ type: "audio-gesture" }); });
// clang-format on

namespace {

void StopLoop() {
    emscripten_cancel_main_loop();
    g_looping = false;
}

void Fail(const std::string& message) {
    g_error = message;
    crowd_show_status(message.c_str(), 1);
    StopLoop();
    crowd_post_state(0);
}

bool MakeContext() {
    if (crowd_make_context() <= 0) return false;
    EnableParallelCompile();
    return true;
}

// A hidden page runs no frames at all (the browser gives a hidden page no display callbacks, and
// the loop is paused besides), and the first frame after it shows again takes one ordinary step:
// the game is where it was left. A lost GL context pauses the game the same way until the browser
// gives it back.
void FollowPause(bool pause) {
    if (!g_looping) return;
    if (pause) {
        emscripten_pause_main_loop();
    } else {
        g_game->Resume();
        g_pacer.Resume();
        emscripten_resume_main_loop();
    }
}

void FollowVisibility(bool hidden) {
    if (!g_looping || hidden == g_paused) return;
    g_paused = hidden;
    if (!g_contextLost) FollowPause(hidden);
    crowd_post_state(0);
}

constexpr const char* kContextLostMessage = "The picture was lost. The game waits for it to come back.";

void OnContextLost() {
    if (!g_game || g_contextLost) return;
    g_contextLost = true;
    if (!g_paused) FollowPause(true);
    crowd_show_status(kContextLostMessage, 0);
    crowd_post_state(0);
}

void OnContextRestored() {
    if (!g_game || !g_contextLost) return;
    try {
        EnableParallelCompile();
        g_game->ContextRestored();
    } catch (const std::exception& e) {
        Fail(e.what());
        return;
    }
    g_contextLost = false;
    crowd_show_status("", 0);
    if (!g_paused) FollowPause(false);
    crowd_post_state(0);
}

// Called once for each frame the display presents (the loop runs from requestAnimationFrame); a
// target frame rate below the display's skips callbacks. The game's time is real elapsed time.
void RunFrame() {
    if (!g_pacer.OnDisplayFrame(emscripten_get_now(), engine::Time::TargetFrameRate())) return;
    const double began = emscripten_get_now();
    const std::int64_t frame = g_game->Stats().frames;
    const auto measure = engine::AtScopeExit{[began, frame] {
        if (frame < kMeasuredFrames) crowd_measure(("crowd frame " + std::to_string(frame + 1)).c_str(), began);
    }};
    try {
        if (!g_game->Frame(began)) {
            StopLoop();
            crowd_show_status("The game has ended.", 0);
            return;
        }
    } catch (const std::exception& e) {
        Fail(e.what());
        return;
    }
    crowd_post_state(1);
}

// The start, in browser tasks of a few milliseconds each: the loading screen stays painted and
// the page answers between them, and the frame loop begins once the first scene is in. A task runs
// steps until its budget is spent and hands on to the next through a message (a zero-delay timer
// would wait at least 4 ms once nested); a step that found only shaders compiling waits on a timer.
// The canvas's context is made before the first step that draws, once the page's warm-up of the
// GPU side is over (the steps before it ran meanwhile).
void StartTask(void*) {
    if (g_game->HasQuit()) return;  // the page went away while the game started
    if (g_game->StartDraws() && !g_contextMade && !crowd_gpu_warm()) {
        emscripten_async_call(StartTask, nullptr, kGpuWaitMilliseconds);
        return;
    }
    const double began = emscripten_get_now();
    const auto measure = engine::AtScopeExit{[began] { crowd_measure(("crowd start " + std::to_string(++g_startTasks)).c_str(), began); }};
    for (;;) {
        if (g_game->StartDraws() && !g_contextMade) {
            if (!crowd_gpu_warm()) {
                emscripten_async_call(StartTask, nullptr, kGpuWaitMilliseconds);
                return;
            }
            if (!MakeContext()) {
                Fail("This browser cannot show the game: it has no WebGL 2.");
                return;
            }
            g_contextMade = true;
        } else {
            try {
                if (g_game->StartStep()) break;
            } catch (const std::exception& e) {
                Fail(e.what());
                return;
            }
            if (g_game->StartWaits()) {
                emscripten_async_call(StartTask, nullptr, 0);
                return;
            }
        }
        if (emscripten_get_now() - began >= kStartTaskMilliseconds) {
            crowd_next_start_task();
            return;
        }
    }
    crowd_show_status("", 0);
    emscripten_set_main_loop(RunFrame, 0, false);  // 0: from requestAnimationFrame, never a timer
    g_looping = true;
    crowd_open_audio_on_gesture();
    crowd_watch_context();
    FollowVisibility(g_pageHidden);
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void crowd_start() {
    const double began = emscripten_get_now();
    const auto measure = engine::AtScopeExit{[began] { crowd_measure("crowd start 0", began); }};
    try {
        const app::PageOptions options = app::ReadPageOptions();
        g_game = std::make_unique<app::WebGame>(g_view, options.showcase ? kShowcaseDir : kContentDir, options);
    } catch (const std::exception& e) {
        Fail(e.what());
        return;
    }
    crowd_next_start_task();
}

EMSCRIPTEN_KEEPALIVE void crowd_start_task() { StartTask(nullptr); }

// Called inside the player's first gesture once the game runs (crowd_open_audio_on_gesture).
EMSCRIPTEN_KEEPALIVE void crowd_open_audio() {
    if (!g_game || g_game->HasQuit()) return;
    const double began = emscripten_get_now();
    const auto measure = engine::AtScopeExit{[began] { crowd_measure("crowd audio", began); }};
    try {
        g_game->OpenAudio();
    } catch (const std::exception& e) {
        Fail(e.what());
    }
}

// What the page says, as it happens (game_link.js).
EMSCRIPTEN_KEEPALIVE void crowd_page_size(double cssWidth, double cssHeight, double pixelRatio) {
    g_view = {cssWidth, cssHeight, pixelRatio > 0 ? pixelRatio : 1};
}
EMSCRIPTEN_KEEPALIVE void crowd_page_hidden(int hidden) {
    g_pageHidden = hidden != 0;
    FollowVisibility(g_pageHidden);
}
// kind: 0 touch start, 1 touch move, 2 touch end (or cancel), 3 mouse down, 4 mouse move, 5 mouse up.
// x, y: CSS pixels from the canvas's top-left; buttons: the mouse's buttons held (bit 0 the primary).
EMSCRIPTEN_KEEPALIVE void crowd_page_pointer(int kind, double id, double x, double y, int buttons) {
    if (!g_game) return;
    engine::WebInput& input = g_game->PageInput();
    const auto finger = static_cast<long>(id);
    switch (kind) {
        case 0: input.TouchStarted(finger, x, y); break;
        case 1: input.TouchMoved(finger, x, y); break;
        case 2: input.TouchEnded(finger, x, y); break;
        case 3: input.MouseDown(x, y); break;
        case 4: input.MouseMoved(x, y, (buttons & 1) != 0); break;
        case 5: input.MouseUp(x, y); break;
        default: break;
    }
}
// The key codes the game names, comma-separated: the page claims those keys' events and sends
// them by their place in this list.
EMSCRIPTEN_KEEPALIVE const char* crowd_key_codes() {
    g_keyCodes = engine::NamedKeyCodes();
    return g_keyCodes.c_str();
}
EMSCRIPTEN_KEEPALIVE void crowd_page_key(int index, int down) {
    if (g_game) (void)g_game->PageInput().KeyChanged(engine::NamedKeyCode(index), down != 0);
}
EMSCRIPTEN_KEEPALIVE void crowd_prefs_stored(int stored) {
    if (g_game) g_game->PrefsSettled(stored != 0);
}
EMSCRIPTEN_KEEPALIVE void crowd_context_lost() { OnContextLost(); }
EMSCRIPTEN_KEEPALIVE void crowd_context_restored() { OnContextRestored(); }

EMSCRIPTEN_KEEPALIVE void crowd_quit() {
    if (!g_game || g_game->HasQuit()) return;
    try {
        g_game->QuitNow();
    } catch (const std::exception& e) {
        g_error = e.what();
    }
    StopLoop();
}

EMSCRIPTEN_KEEPALIVE double crowd_state_frames() { return g_game ? static_cast<double>(g_game->Stats().frames) : 0; }
EMSCRIPTEN_KEEPALIVE double crowd_state_display_callbacks() { return static_cast<double>(g_pacer.DisplayCallbacks()); }
EMSCRIPTEN_KEEPALIVE double crowd_state_frames_started() { return static_cast<double>(g_pacer.FramesStarted()); }
EMSCRIPTEN_KEEPALIVE double crowd_state_display_interval() { return g_pacer.DisplayInterval(); }
EMSCRIPTEN_KEEPALIVE int crowd_state_pointer_held() { return g_game && g_game->Stats().pointerHeld ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE float crowd_state_pointer_x() { return g_game ? g_game->Stats().pointerX : 0; }
EMSCRIPTEN_KEEPALIVE float crowd_state_pointer_y() { return g_game ? g_game->Stats().pointerY : 0; }
EMSCRIPTEN_KEEPALIVE int crowd_state_presses() { return g_game ? g_game->Stats().presses : 0; }
EMSCRIPTEN_KEEPALIVE int crowd_state_releases() { return g_game ? g_game->Stats().releases : 0; }
EMSCRIPTEN_KEEPALIVE int crowd_state_width() { return g_game ? g_game->Stats().width : 0; }
EMSCRIPTEN_KEEPALIVE int crowd_state_height() { return g_game ? g_game->Stats().height : 0; }
EMSCRIPTEN_KEEPALIVE const char* crowd_state_scene() {
    g_sceneName = g_game ? g_game->SceneName() : std::string();
    return g_sceneName.c_str();
}
EMSCRIPTEN_KEEPALIVE int crowd_state_draw_calls() { return g_game ? g_game->Stats().drawCalls : 0; }
EMSCRIPTEN_KEEPALIVE int crowd_state_instances() { return g_game ? g_game->Stats().instances : 0; }
EMSCRIPTEN_KEEPALIVE int crowd_state_scene_index() { return g_game ? g_game->SceneIndex() : -1; }
EMSCRIPTEN_KEEPALIVE const char* crowd_state_error() { return g_error.c_str(); }
EMSCRIPTEN_KEEPALIVE double crowd_state_time() { return g_game ? engine::Time::UnscaledNow() : 0; }
EMSCRIPTEN_KEEPALIVE int crowd_state_paused() { return g_paused ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE int crowd_state_context_lost() { return g_contextLost ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE double crowd_state_fps() { return g_game ? g_game->Drawing().fps : 0; }
EMSCRIPTEN_KEEPALIVE double crowd_state_frame_ms() { return g_game ? g_game->Drawing().frameMs : 0; }
EMSCRIPTEN_KEEPALIVE double crowd_state_triangles() { return g_game ? static_cast<double>(g_game->Drawing().triangles) : 0; }
EMSCRIPTEN_KEEPALIVE double crowd_state_resolution_scale() { return g_game ? g_game->Drawing().resolutionScale : 1; }
EMSCRIPTEN_KEEPALIVE double crowd_state_ui_coverage() { return g_game ? g_game->Drawing().uiCoverage : 0; }
EMSCRIPTEN_KEEPALIVE int crowd_state_scene_kept() { return g_game && g_game->Drawing().sceneKept ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE int crowd_state_unsaved() { return g_game && g_game->Unsaved() ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE int crowd_state_autoplay() { return g_game && g_game->Autoplay() ? 1 : 0; }

// A fresh look at the game for the crowd_look_* readers below; 0 before the game exists.
EMSCRIPTEN_KEEPALIVE int crowd_state_look() {
    if (!g_game) return 0;
    g_look = g_game->Look();
    return 1;
}
EMSCRIPTEN_KEEPALIVE int crowd_look_has_leader() { return g_look.hasLeader ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE float crowd_look_leader_x() { return g_look.leaderX; }
EMSCRIPTEN_KEEPALIVE float crowd_look_leader_z() { return g_look.leaderZ; }
EMSCRIPTEN_KEEPALIVE int crowd_look_crowd() { return g_look.crowd; }
EMSCRIPTEN_KEEPALIVE float crowd_look_coins() { return g_look.coins; }
EMSCRIPTEN_KEEPALIVE int crowd_look_result_up() { return g_look.resultUp ? 1 : 0; }

}  // extern "C"

int main() {
    const double began = emscripten_get_now();
    const auto measure = engine::AtScopeExit{[began] { crowd_measure("crowd main", began); }};
    crowd_mount_persistent_files();
    return 0;
}
