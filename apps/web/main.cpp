// crowd_web: the game in a browser canvas, on phones (touch) and desktops (mouse).
//
// Start-up: main() brings the browser's stored files into /persist; once they are there,
// crowd_start() builds the game, whose start runs in steps (the canvas's WebGL2 context is made
// before the first step that draws), and hands the frame loop to the browser.
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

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

constexpr const char* kCanvas = "#canvas";
// Preloaded with the page: the game's content, and the renderer's look-book scene (?content=showcase).
constexpr const char* kContentDir = "/content";
constexpr const char* kShowcaseDir = "/showcase";

std::unique_ptr<app::WebGame> g_game;
std::string g_error;
std::string g_sceneName;
app::GameLook g_look;  // what the test hook last asked for
app::DisplayPacer g_pacer;  // which display callbacks start a game frame
bool g_looping = false;  // the browser runs our frame loop (it may be paused)
bool g_paused = false;   // paused because the page is hidden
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
bool MakeContext() {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = EM_FALSE;  // an opaque canvas: the page never shows through the frame
    attributes.depth = EM_TRUE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_FALSE;
    // Only the extension the game asks for (EnableParallelCompile): turning on every one the
    // browser offers costs the context's creation tens of milliseconds.
    attributes.enableExtensionsByDefault = EM_FALSE;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(kCanvas, &attributes);
    if (context <= 0) return false;
    emscripten_webgl_make_context_current(context);
    EnableParallelCompile();
    return true;
}

}  // namespace

// clang-format off
EM_JS(void, crowd_show_status, (const char* text, int isError), {
    var line = document.getElementById("status");
    if (!line) return;
    line.textContent = UTF8ToString(text);
    line.className = isError ? "error" : "";
    line.style.display = line.textContent ? "block" : "none";
    if (isError) document.body.classList.add("failed");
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
EM_JS(int, crowd_gpu_warm, (), { return window.crowdGpuWarm === false ? 0 : 1; });

// The page's test hook: what the engine and the game show, read when asked. It only reads: a
// test plays the game through the page's own input, as a player does.
EM_JS(void, crowd_install_state_hook, (), {
    window.crowdState = function() {
        var known = _crowd_state_look() !== 0;
        return {
            frames: _crowd_state_frames(),
            displayCallbacks: _crowd_state_display_callbacks(),
            framesStarted: _crowd_state_frames_started(),
            displayInterval: _crowd_state_display_interval(),
            pointerDown: _crowd_state_pointer_held() !== 0,
            pointerX: _crowd_state_pointer_x(),
            pointerY: _crowd_state_pointer_y(),
            presses: _crowd_state_presses(),
            releases: _crowd_state_releases(),
            width: _crowd_state_width(),
            height: _crowd_state_height(),
            scene: UTF8ToString(_crowd_state_scene()),
            sceneIndex: _crowd_state_scene_index(),
            drawCalls: _crowd_state_draw_calls(),
            instances: _crowd_state_instances(),
            time: _crowd_state_time(),
            paused: _crowd_state_paused() !== 0,
            contextLost: _crowd_state_context_lost() !== 0,
            fps: _crowd_state_fps(),
            frameMs: _crowd_state_frame_ms(),
            triangles: _crowd_state_triangles(),
            resolutionScale: _crowd_state_resolution_scale(),
            uiCoverage: _crowd_state_ui_coverage(),
            sceneKept: _crowd_state_scene_kept() !== 0,
            error: UTF8ToString(_crowd_state_error()),
            leader: known && _crowd_look_has_leader() !== 0 ? { x: _crowd_look_leader_x(), z: _crowd_look_leader_z() } : null,
            crowd: known ? _crowd_look_crowd() : 0,
            coins: known ? _crowd_look_coins() : 0,
            resultScreen: known && _crowd_look_result_up() !== 0,
            autoplay: _crowd_state_autoplay() !== 0
        };
    };
});
// Each task of the start, and the first frames, as user timings ("crowd start 3"): what the
// browser's performance panel and a start-up trace show beside the browser's own tasks.
EM_JS(void, crowd_measure, (const char* name, double start), {
    if (performance.measure) performance.measure(UTF8ToString(name), { start: start });
});
// The audio device opens on the player's first touch, click or key once the game runs: a phone's
// browser keeps a device opened before a gesture suspended anyway, and opening it (the audio
// context, every clip uploaded) is a long task the start need not pay for.
EM_JS(void, crowd_open_audio_on_gesture, (), {
    var types = ["pointerdown", "pointerup", "touchstart", "touchend", "mousedown", "click", "keydown"];
    var open = function() {
        types.forEach(function(type) { document.removeEventListener(type, open, true); });
        _crowd_open_audio();
    };
    types.forEach(function(type) { document.addEventListener(type, open, { capture: true, passive: true }); });
});
// The page going away (closed, reloaded, navigated from, or frozen in the back-forward cache) is
// the application's quit: the quit steps run then. A page brought back from that cache has quit,
// so it starts afresh.
EM_JS(void, crowd_install_pagehide, (), {
    window.addEventListener("pagehide", function() { _crowd_quit(); });
    window.addEventListener("pageshow", function(e) { if (e.persisted) location.reload(); });
});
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
}

constexpr const char* kContextLostMessage = "The picture was lost. The game waits for it to come back.";

EM_BOOL OnContextLost(int, const void*, void*) {
    if (!g_game || g_contextLost) return EM_TRUE;
    g_contextLost = true;
    if (!g_paused) FollowPause(true);
    crowd_show_status(kContextLostMessage, 0);
    return EM_TRUE;  // the default would refuse the restore
}

EM_BOOL OnContextRestored(int, const void*, void*) {
    if (!g_game || !g_contextLost) return EM_TRUE;
    try {
        EnableParallelCompile();
        g_game->ContextRestored();
    } catch (const std::exception& e) {
        Fail(e.what());
        return EM_TRUE;
    }
    g_contextLost = false;
    crowd_show_status("", 0);
    if (!g_paused) FollowPause(false);
    return EM_TRUE;
}

EM_BOOL OnVisibilityChange(int, const EmscriptenVisibilityChangeEvent* event, void*) {
    FollowVisibility(event->hidden != EM_FALSE);
    return EM_FALSE;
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
    }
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
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, OnVisibilityChange);
    emscripten_set_webglcontextlost_callback(kCanvas, nullptr, EM_FALSE, OnContextLost);
    emscripten_set_webglcontextrestored_callback(kCanvas, nullptr, EM_FALSE, OnContextRestored);
    EmscriptenVisibilityChangeEvent visibility;
    if (emscripten_get_visibility_status(&visibility) == EMSCRIPTEN_RESULT_SUCCESS) FollowVisibility(visibility.hidden != EM_FALSE);
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void crowd_start() {
    const double began = emscripten_get_now();
    const auto measure = engine::AtScopeExit{[began] { crowd_measure("crowd start 0", began); }};
    try {
        const app::PageOptions options = app::ReadPageOptions();
        g_game = std::make_unique<app::WebGame>(kCanvas, options.showcase ? kShowcaseDir : kContentDir, options);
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
    crowd_install_state_hook();
    crowd_install_pagehide();
    crowd_mount_persistent_files();
    return 0;
}
