#pragma once
// The runtime: one per process at a time. It owns the build list, the active scene, the frame clock,
// input, the preferences store, the random source and the component registry, and runs frames.
//
// One frame, in order:
//   1. input: queued events become this frame's state
//   2. physics: trigger exits, then entries (hook set by the physics module)
//   3. first-frame steps of components that have not had theirs
//   4. per-frame steps
//   5. timed routines whose wait is over
//   6. late per-frame steps
//   7. render (hook set by the app; nothing in headless runs)
//   8. end of frame: frame tasks, requested destructions, then a requested scene load
//
// Loading a scene builds the new scene whole before the old one is torn down, so a bad scene file
// is refused (SceneError) while the old scene still stands, and no half-built scene ever runs.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Prefs.h"
#include "engine/scene_io/ComponentRegistry.h"

namespace engine {

// Where a scene of the build list comes from: a scene file, or code (tests, tools).
struct SceneSource {
    std::string name;
    std::string path;                      // a scene file, when set
    std::function<void(Scene&)> build;     // otherwise, code that fills the scene
};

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

    [[nodiscard]] static Runtime& Current();  // the most recently constructed live runtime
    [[nodiscard]] static bool HasCurrent() noexcept;

    // Build list
    void SetBuildList(std::vector<SceneSource> scenes);
    [[nodiscard]] const std::vector<SceneSource>& BuildList() const noexcept { return _build; }
    [[nodiscard]] int SceneCount() const noexcept { return static_cast<int>(_build.size()); }

    // Scenes
    void LoadSceneNow(int buildIndex);       // not from a lifecycle step (std::logic_error): at start-up, in tests
    void RequestSceneLoad(int buildIndex);   // during a frame: carried out at its end
    [[nodiscard]] bool HasScene() const noexcept { return static_cast<bool>(_scene); }
    [[nodiscard]] Scene& ActiveScene() const;
    void SetSceneLoadedListener(std::function<void(const Scene&)> listener) { _onSceneLoaded = std::move(listener); }

    // Frames
    void RunFrame(float unscaledDeltaTime);
    void Quit();                             // application-quit steps, then teardown; not from a lifecycle step
    [[nodiscard]] bool QuitRequested() const noexcept { return _quitRequested; }
    void RequestQuit() noexcept { _quitRequested = true; }

    // Hooks of other modules and of the app
    void SetPhysicsStep(std::function<void(Scene&)> step) { _physicsStep = std::move(step); }
    void SetRenderStep(std::function<void(Scene&)> step) { _renderStep = std::move(step); }
    int AddFrameTask(std::function<void()> task);  // runs at the end of every frame; returns a token
    void RemoveFrameTask(int token);

    // Services
    [[nodiscard]] FrameClock& Clock() noexcept { return _clock; }
    [[nodiscard]] InputState& GetInput() noexcept { return _input; }
    [[nodiscard]] PreferencesStore& Preferences() noexcept { return _prefs; }
    [[nodiscard]] RandomSource& Rng() noexcept { return _random; }
    [[nodiscard]] ComponentRegistry& Registry() noexcept { return _registry; }

private:
    std::unique_ptr<Scene> BuildScene(int buildIndex);
    void SwapIn(std::unique_ptr<Scene> scene);
    void RefuseWhileStepsRun(const char* call, const char* instead) const;

    Runtime* _previous;
    std::vector<SceneSource> _build;
    std::unique_ptr<Scene> _scene;
    std::optional<int> _pendingLoad;
    std::function<void(const Scene&)> _onSceneLoaded;
    std::function<void(Scene&)> _physicsStep, _renderStep;
    struct FrameTask {
        int token;
        std::shared_ptr<const std::function<void()>> run;  // empty once removed
    };
    void RunFrameTasks();
    std::vector<FrameTask> _frameTasks;
    bool _runningTasks = false;
    int _nextTaskToken = 1;
    bool _stepsRunning = false;  // in a frame (up to its end-of-frame load), a scene's start or teardown, the quit
    bool _quitRequested = false;
    bool _quitDone = false;
    FrameClock _clock;
    InputState _input;
    PreferencesStore _prefs;
    RandomSource _random;
    ComponentRegistry _registry;
};

// Scene management of the current runtime.
struct Scenes {
    [[nodiscard]] static int Count();
    [[nodiscard]] static int ActiveIndex();
    static void Load(int buildIndex);  // at the end of the current frame
};

}  // namespace engine
