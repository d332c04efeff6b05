#pragma once
// The runtime: one per process at a time. It owns the build list, the active scene, the frame clock,
// input, the screen, the preferences store, the random source, the component registry and the frame
// phases, and runs frames.
//
// One frame, in order; in each phase the engine's own work comes first, then the steps that modules
// joined to it (Phases(), see FramePhases.h), in join order:
//   1. Input       queued events become this frame's state
//   2. Physics     (the physics module: trigger exits, then entries)
//   3. FirstFrame  first-frame steps of components that have not had theirs
//   4. Frame       per-frame steps
//   5. Routines    timed routines whose wait is over
//   6. LateFrame   late per-frame steps
//   7. Animation   (the animation module: poses)
//   8. Render      (the render module and the app's backend; nothing in headless runs)
//   9. EndOfFrame  frame tasks, requested destructions, the modules' end-of-frame steps;
//                  then a requested scene load
// Module steps run only while a scene is loaded.
//
// Loading a scene builds the new scene whole before the old one is torn down, so a bad scene file
// is refused (SceneError) while the old scene still stands, and no half-built scene ever runs.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/EngineContext.h"
#include "engine/core/Connection.h"
#include "engine/core/FramePhases.h"
#include "engine/core/ListenerList.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneSource.h"
#include "engine/input/Input.h"
#include "engine/platform/Prefs.h"
#include "engine/core/ComponentRegistry.h"

namespace engine {

struct RuntimeOptions {
    std::uint64_t seed = 1;
    std::unique_ptr<PrefsStorage> prefs;   // default: in memory
};

class Runtime {
public:
    explicit Runtime(RuntimeOptions options = {});
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    [[nodiscard]] static Runtime& Current();  // the current context's: the most recently constructed live runtime
    [[nodiscard]] static bool HasCurrent();

    // Build list
    void SetBuildList(std::vector<SceneSource> scenes);
    [[nodiscard]] const std::vector<SceneSource>& BuildList() const noexcept { return _build; }
    [[nodiscard]] int SceneCount() const noexcept { return static_cast<int>(_build.size()); }

    // Scenes
    void LoadSceneNow(int buildIndex);       // not from a lifecycle step (std::logic_error): at start-up, in tests
    void RequestSceneLoad(int buildIndex);   // during a frame: carried out at its end
    // A load in steps, for a page that must not hold its thread for a whole load (each step a
    // browser task of its own): BeginSceneLoad, then StepSceneLoad until it returns true, when the
    // scene is in place as LoadSceneNow leaves it (LoadSceneNow is the same steps in one call). A
    // load begun while another is under way replaces it; a refused scene file (SceneError) ends the
    // load and leaves the old scene standing. Neither from a lifecycle step (std::logic_error).
    void BeginSceneLoad(int buildIndex);
    [[nodiscard]] bool StepSceneLoad();      // std::logic_error with no load under way
    [[nodiscard]] bool SceneLoading() const noexcept { return static_cast<bool>(_loading); }
    // With stepped loads (the page), a load requested during a frame begins at its end and goes on
    // at the end of each frame after, for about `budgetSeconds` of the frame (one step at least),
    // the old scene running until the new one is in place; a request for the scene already being
    // loaded lets that load go on, one for another replaces it. Off by default: a requested load is
    // carried out whole at the end of the frame.
    void SetSteppedLoads(bool stepped, double budgetSeconds = 0.008) noexcept {
        _steppedLoads = stepped;
        _loadBudgetSeconds = budgetSeconds;
    }
    [[nodiscard]] bool HasScene() const noexcept { return static_cast<bool>(_scene); }
    [[nodiscard]] Scene& ActiveScene() const;
    // Called with each scene once it is in place, before its start; connected while the result lives.
    Connection AddSceneLoadedListener(std::function<void(const Scene&)> listener, std::string name = "listener") {
        return _sceneLoaded.Add(std::move(listener), std::move(name));
    }

    // Frames
    void RunFrame(float unscaledDeltaTime);
    void Quit();                             // application-quit steps, then teardown; not from a lifecycle step
    [[nodiscard]] bool QuitRequested() const noexcept { return _quitRequested; }
    void RequestQuit() noexcept { _quitRequested = true; }

    // Steps of the modules and of the app
    [[nodiscard]] FramePhases& Phases() noexcept { return _phases; }
    // Runs at the end of every frame while the result lives (see FramePhases.h for what a task may do).
    Connection AddFrameTask(std::function<void()> task, std::string name = "task") {
        return _frameTasks.Add(std::move(task), std::move(name));
    }

    // Services
    [[nodiscard]] FrameClock& Clock() noexcept { return _context.clock; }
    [[nodiscard]] InputState& GetInput() noexcept { return _input; }
    [[nodiscard]] ScreenSize& GetScreen() noexcept { return _context.screen; }
    [[nodiscard]] PreferencesStore& Preferences() noexcept { return _prefs; }
    [[nodiscard]] RandomSource& Rng() noexcept { return _context.random; }
    [[nodiscard]] ComponentRegistry& Registry() noexcept { return _context.registry; }
    [[nodiscard]] Audio& GetAudio() noexcept { return _audio; }  // sounds and music; no device until the app gives one

private:
    struct Loading;  // a scene being built by the steps of a load
    void SwapIn(std::unique_ptr<Scene> scene);
    void DropScene();  // tears the scene down and lets it go
    void RefuseWhileStepsRun(const char* call, const char* instead) const;
    // Makes this runtime's context, input and preferences the current ones until the result goes.
    [[nodiscard]] auto Activate() noexcept;

    EngineContext _context;  // clock, random source, screen, active scene, the current input and
                             // preferences: what the modules below see
    Audio _audio;            // outlives the scene, whose components may still play a sound as it ends
    std::vector<SceneSource> _build;
    std::unique_ptr<Scene> _scene;
    std::optional<int> _pendingLoad;
    std::unique_ptr<Loading> _loading;
    bool _steppedLoads = false;
    double _loadBudgetSeconds = 0;
    ListenerList<const Scene&> _sceneLoaded{"the scene-loaded listener"};
    FramePhases _phases;
    ListenerList<> _frameTasks{"the end-of-frame task"};
    bool _stepsRunning = false;  // in a frame (up to its end-of-frame load), a scene's start or teardown, the quit
    bool _quitRequested = false;
    bool _quitDone = false;
    InputState _input;
    PreferencesStore _prefs;
};

// Scene management of the current runtime.
struct Scenes {
    [[nodiscard]] static int Count();
    [[nodiscard]] static int ActiveIndex();
    static void Load(int buildIndex);  // at the end of the current frame
};

}  // namespace engine
