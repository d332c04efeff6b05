/*
 * Runs the engine frame by frame and replaces the scene between frames. RunFrame, the load calls
 * and Quit first make this runtime's context current; loads and Quit then refuse to go on while
 * _stepsRunning is up, since they would destroy the scene whose code is calling. A requested load
 * becomes a Loading object, is built beside the running scene and reaches _scene through SwapIn,
 * which tears the old scene down first.
 */
#include "engine/runtime/Runtime.h"

#include <chrono>
#include <stdexcept>
#include <utility>

#include "engine/core/AtScopeExit.h"
#include "engine/core/Log.h"
#include "engine/core/SceneInternals.h"
#include "engine/core/Trace.h"
#include "engine/scene_io/SceneLoader.h"

namespace engine {
namespace {
// The runtime whose context is current.
struct CurrentRuntime {
    // Null before the constructor sets it and after the destructor clears it, which Current and
    // HasCurrent test for.
    Runtime* runtime = nullptr;
};

std::unique_ptr<PrefsStorage> OrMemory(std::unique_ptr<PrefsStorage> p) {
    return p ? std::move(p) : std::make_unique<MemoryPrefsStorage>();
}

// Sets `flag` for as long as the returned guard lives, then puts back what it was.
[[nodiscard]] auto Raise(bool& flag) {
    // Restoring the earlier value instead of false keeps an inner guard from lowering the flag for
    // an outer one. The guard also acts when a step throws, so later loads are not refused for
    // good.
    const bool was = flag;
    flag = true;
    return AtScopeExit{[&flag, was] { flag = was; }};
}
}  // namespace

// Only options.prefs is moved from, so options.seed can still be read in the body.
Runtime::Runtime(RuntimeOptions options) : _prefs(OrMemory(std::move(options.prefs))) {
    // The context became current as it was made (a member): a runtime is current from its start,
    // and its context names it, its input and its preferences from then on.
    _context.random.Seed(options.seed);
    _context.Own<CurrentRuntime>().runtime = this;
    Input::Bind(&_input);
    (void)PreferencesStore::SetCurrent(&_prefs);
}

// Keep the result in a named variable: a dropped guard switches back at once. With no earlier
// context to return to, this one stays current. The return type is deduced, so the definition must
// stand above its first caller.
auto Runtime::Activate() noexcept {
    EngineContext* const context = _context.MakeCurrent();
    return AtScopeExit{[context] {
        if (context) (void)context->MakeCurrent();
    }};
}

Runtime::~Runtime() {
    const auto active = Activate();
    _loading.reset();  // a scene still being built was never started
    // Done here and not left to the members: _input and _prefs are declared after _scene and would
    // be destroyed before it, while teardown steps may still use them.
    DropScene();
    // The input and preferences go before the context does: it names them no more.
    Input::Bind(nullptr);
    (void)PreferencesStore::SetCurrent(nullptr);
    _context.Own<CurrentRuntime>().runtime = nullptr;
}

// Teardown runs while the scene is still the active one; the context's pointer is then cleared
// before the scene is freed, so it never dangles.
void Runtime::DropScene() {
    if (!_scene) return;
    SceneInternals::Teardown(*_scene);
    _context.SetActiveScene(nullptr);
    _scene.reset();
}

Runtime& Runtime::Current() {
    // A context may be current with no runtime behind it, so both are checked.
    Runtime* const runtime = EngineContext::HasCurrent() ? EngineContext::Current().Own<CurrentRuntime>().runtime : nullptr;
    if (!runtime) throw std::logic_error("no engine runtime exists: create an engine::Runtime first");
    return *runtime;
}

bool Runtime::HasCurrent() {
    return EngineContext::HasCurrent() && EngineContext::Current().Own<CurrentRuntime>().runtime != nullptr;
}

void Runtime::SetBuildList(std::vector<SceneSource> scenes) { _build = std::move(scenes); }

Scene& Runtime::ActiveScene() const {
    if (!_scene) throw std::logic_error("no scene is loaded");
    return *_scene;
}

// The scene under construction and what builds it: a scene file's steps, or code in one step.
struct Runtime::Loading {
    // A source with a path is built from its file, and its build function is then not called.
    Loading(const ComponentRegistry& registry, const SceneSource& src, int buildIndex)
        : index(buildIndex), scene(std::make_unique<Scene>(src.name, buildIndex)), loader(registry), build(src.build) {
        if (!src.path.empty()) steps.emplace(loader, *scene, src.path);
    }
    // One step; true once the scene is built.
    bool Step() {
        // A file takes as many calls as it has steps, code takes one, and a source with neither
        // gives an empty scene at once.
        if (steps) return steps->Step();
        if (build) build(*scene);
        return true;
    }

    // Member order matters: steps works on scene and loader, so it comes after them and is
    // destroyed before them.
    int index;
    std::unique_ptr<Scene> scene;
    SceneLoader loader;
    std::optional<SceneBuildSteps> steps;
    std::function<void(Scene&)> build;
};

// The new scene is active before listeners and its start run, so both can reach it. The flag is up
// throughout: code run from here can request a load but not carry one out.
void Runtime::SwapIn(std::unique_ptr<Scene> scene) {
    const auto running = Raise(_stepsRunning);
    DropScene();
    _scene = std::move(scene);
    _context.SetActiveScene(_scene.get());
    if (Trace::Enabled())
        Trace::Emit("scene", {{"index", _scene->BuildIndex()}, {"name", _scene->Name()}});
    _sceneLoaded.Deliver(*_scene);
    // Routines started by the creation steps wait from now, not from the scene's own frame zero.
    _scene->Routines().SetClock(Clock().frameCount, Clock().now);
    SceneInternals::Start(*_scene);
}

void Runtime::RefuseWhileStepsRun(const char* call, const char* instead) const {
    if (_stepsRunning)
        throw std::logic_error(std::string(call) +
                               " from inside a frame, or a scene's start or teardown, would tear down the scene "
                               "whose steps are running; " +
                               instead);
}

void Runtime::LoadSceneNow(int buildIndex) {
    const auto active = Activate();
    // BeginSceneLoad checks this too; checking here makes the message name the call that was made.
    RefuseWhileStepsRun("LoadSceneNow", "use RequestSceneLoad (Scenes::Load), which loads at the end of the frame");
    BeginSceneLoad(buildIndex);
    while (!StepSceneLoad()) {
    }
}

void Runtime::BeginSceneLoad(int buildIndex) {
    const auto active = Activate();
    RefuseWhileStepsRun("BeginSceneLoad", "use RequestSceneLoad (Scenes::Load), which loads at the end of the frame");
    // RequestSceneLoad has checked this already, but the build list may have been replaced since.
    if (buildIndex < 0 || buildIndex >= SceneCount())
        throw std::out_of_range("scene " + std::to_string(buildIndex) + " is not in the build list (it has " +
                                std::to_string(SceneCount()) + " scenes)");
    // Released first, so two half-built scenes do not exist together, and no load is under way if
    // making the new one throws.
    _loading.reset();
    _loading = std::make_unique<Loading>(_context.registry, _build[static_cast<std::size_t>(buildIndex)], buildIndex);
}

bool Runtime::StepSceneLoad() {
    const auto active = Activate();
    RefuseWhileStepsRun("StepSceneLoad", "use RequestSceneLoad (Scenes::Load), which loads at the end of the frame");
    if (!_loading) throw std::logic_error("StepSceneLoad with no scene load under way: call BeginSceneLoad first");
    bool built = false;
    try {
        built = _loading->Step();
    } catch (...) {
        _loading.reset();  // never started: the half-built scene just goes
        throw;
    }
    if (!built) return false;
    // Taken out before the Loading goes, which would otherwise destroy it. SceneLoading is already
    // false when the scene's start runs.
    std::unique_ptr<Scene> scene = std::move(_loading->scene);
    _loading.reset();
    SwapIn(std::move(scene));
    return true;
}

// Only records the index: the last request before the end of the frame wins. A bad index throws
// here, at the caller, and not later from RunFrame.
void Runtime::RequestSceneLoad(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= SceneCount())
        throw std::out_of_range("scene " + std::to_string(buildIndex) + " is not in the build list (it has " +
                                std::to_string(SceneCount()) + " scenes)");
    _pendingLoad = buildIndex;
}

void Runtime::RunFrame(float unscaledDeltaTime) {
    const auto active = Activate();
    FrameClock& clock = Clock();
    clock.unscaledDeltaTime = unscaledDeltaTime;
    // With 0.02 passed in and a timeScale of 0.5, now advances by 0.01 and unscaledNow by 0.02. A
    // timeScale of 0 stops now while frames still count.
    clock.deltaTime = unscaledDeltaTime * clock.timeScale;
    clock.unscaledNow += unscaledDeltaTime;
    clock.now += clock.deltaTime;
    ++clock.frameCount;

    {
        // This block ends before the loading below, which would throw with the flag still up.
        const auto running = Raise(_stepsRunning);
        _input.BeginFrame();
        if (_scene) {
            Scene& scene = *_scene;
            // Set before the phases, so routines started during this frame measure their wait from
            // it.
            scene.Routines().SetClock(clock.frameCount, clock.now);
            _phases.Run(FramePhase::Input, scene);
            _phases.Run(FramePhase::Physics, scene);
            SceneInternals::RunFirstFrameSteps(scene);
            _phases.Run(FramePhase::FirstFrame, scene);
            SceneInternals::RunFrameSteps(scene);
            _phases.Run(FramePhase::Frame, scene);
            scene.Routines().ResumeReady(clock.frameCount, clock.now);
            _phases.Run(FramePhase::Routines, scene);
            SceneInternals::RunLateFrameSteps(scene);
            _phases.Run(FramePhase::LateFrame, scene);
            _phases.Run(FramePhase::Animation, scene);
            _phases.Run(FramePhase::Render, scene);
        }
        // Frame tasks run even with no scene loaded, unlike the phases.
        _frameTasks.Deliver();
        if (_scene) {
            // Objects destroyed during the phases or frame tasks are gone before the end-of-frame
            // steps run.
            SceneInternals::FlushDestroyed(*_scene);
            if (!_phases.Empty(FramePhase::EndOfFrame)) {
                _phases.Run(FramePhase::EndOfFrame, *_scene);
                SceneInternals::FlushDestroyed(*_scene);  // what those steps asked to destroy
            }
        }
    }
    if (_pendingLoad) {
        const int index = *_pendingLoad;
        // Cleared before loading, so a request made by the new scene's start is kept for the next
        // frame and a load that throws is not tried again.
        _pendingLoad.reset();
        if (!_steppedLoads) {
            LoadSceneNow(index);
            return;
        }
        if (!_loading || _loading->index != index) BeginSceneLoad(index);  // asked again (a second tap): it goes on
    }
    // Reached without a new request too, which is how a load begun in an earlier frame goes on.
    if (_loading && _steppedLoads) {
        // Wall-clock time: stepped loads are the page's, whose frames follow real time anyway.
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(_loadBudgetSeconds);
        // The step comes before the clock check, so one runs however small the budget, and a long
        // step can overrun it. With 0.008 seconds and steps of 3 ms, the third starts at 6 ms,
        // ends at 9 ms and is the last.
        while (!StepSceneLoad() && std::chrono::steady_clock::now() < until) {
        }
    }
}

void Runtime::Quit() {
    if (_quitDone) return;
    const auto active = Activate();
    RefuseWhileStepsRun("Quit", "use RequestQuit, and call Quit once the frame is over");
    // Set after the check, so a refused Quit can be called again, and before the quit steps, so a
    // Quit from within them returns at once.
    _quitDone = true;
    const auto running = Raise(_stepsRunning);
    if (_scene) {
        // Told while the scene is still whole. The destructor alone does not send this notice.
        SceneInternals::NotifyApplicationQuit(*_scene);
        DropScene();
    }
}

// These throw std::logic_error when no runtime is current, and ActiveIndex also when no scene is
// loaded.
int Scenes::Count() { return Runtime::Current().SceneCount(); }
int Scenes::ActiveIndex() { return Runtime::Current().ActiveScene().BuildIndex(); }
void Scenes::Load(int buildIndex) { Runtime::Current().RequestSceneLoad(buildIndex); }

}  // namespace engine
