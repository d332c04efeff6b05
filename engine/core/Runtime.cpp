/*
 * Keeps track of the current runtime and drives its scenes frame by frame. RunFrame advances the
 * clock, steps the active scene, runs the frame tasks, flushes destroyed objects and only then
 * carries out a requested scene load. A flag raised during frames, scene starts and swaps makes
 * LoadSceneNow and Quit throw rather than tear down a scene in mid-step. Scenes and Time are
 * static fronts that act on the current runtime and throw when there is none.
 */
#include "engine/core/Runtime.h"

#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/scene_io/SceneLoader.h"

namespace engine {
namespace {
// Newest of a chain of runtimes linked through _previous. Each destructor puts its predecessor
// back, so runtimes must be destroyed in reverse order of creation.
Runtime* g_current = nullptr;

std::unique_ptr<PrefsStorage> OrMemory(std::unique_ptr<PrefsStorage> p) {
    return p ? std::move(p) : std::make_unique<MemoryPrefsStorage>();
}

// Runs `f` when the scope is left, however it is left.
template <class F>
struct AtScopeExit {
    F f;
    ~AtScopeExit() { f(); }
};
template <class F>
AtScopeExit(F) -> AtScopeExit<F>;

// Sets `flag` for as long as the returned guard lives, then puts back what it was.
[[nodiscard]] auto Raise(bool& flag) {
    const bool was = flag;
    flag = true;
    // The guard is constructed directly in the caller's variable, so its destructor runs once; a
    // copy would restore the flag early.
    return AtScopeExit{[&flag, was] { flag = was; }};
}
}  // namespace

Runtime::Runtime(RuntimeOptions options)
    : _previous(g_current), _prefs(OrMemory(std::move(options.prefs))), _random(options.seed) {
    // The initializer list has already saved the old value in _previous.
    g_current = this;
}

Runtime::~Runtime() {
    // The scene goes while g_current still names this runtime, so teardown code can still use
    // Scenes and Time.
    if (_scene) {
        _scene->Teardown();
        _scene.reset();
    }
    g_current = _previous;
}

Runtime& Runtime::Current() {
    if (!g_current) throw std::logic_error("no engine runtime exists: create an engine::Runtime first");
    return *g_current;
}

bool Runtime::HasCurrent() noexcept { return g_current != nullptr; }

void Runtime::SetBuildList(std::vector<SceneSource> scenes) { _build = std::move(scenes); }

Scene& Runtime::ActiveScene() const {
    if (!_scene) throw std::logic_error("no scene is loaded");
    return *_scene;
}

std::unique_ptr<Scene> Runtime::BuildScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= SceneCount())
        throw std::out_of_range("scene " + std::to_string(buildIndex) + " is not in the build list (it has " +
                                std::to_string(SceneCount()) + " scenes)");
    const SceneSource& src = _build[static_cast<std::size_t>(buildIndex)];
    // A path takes precedence over a build function; with neither, the scene is returned as
    // constructed.
    auto scene = std::make_unique<Scene>(src.name, buildIndex);
    if (!src.path.empty())
        SceneLoader(_registry).LoadInto(*scene, src.path);
    else if (src.build)
        src.build(*scene);
    return scene;
}

void Runtime::SwapIn(std::unique_ptr<Scene> scene) {
    const auto running = Raise(_stepsRunning);
    if (_scene) {
        // _scene still points to the old scene during its teardown, so ActiveScene keeps working
        // for code called from there.
        _scene->Teardown();
        _scene.reset();
    }
    _scene = std::move(scene);
    if (Trace::Enabled())
        Trace::Emit("scene", {{"index", _scene->BuildIndex()}, {"name", _scene->Name()}});
    // The callback finds the new scene already active but not yet started.
    if (_onSceneLoaded) _onSceneLoaded(*_scene);
    // Routines started by the creation steps wait from now, not from the scene's own frame zero.
    _scene->Routines().SetClock(_clock.frameCount, _clock.now);
    _scene->Start();
}

void Runtime::RefuseWhileStepsRun(const char* call, const char* instead) const {
    if (_stepsRunning)
        throw std::logic_error(std::string(call) +
                               " from inside a frame, or a scene's start or teardown, would tear down the scene "
                               "whose steps are running; " +
                               instead);
}

void Runtime::LoadSceneNow(int buildIndex) {
    RefuseWhileStepsRun("LoadSceneNow", "use RequestSceneLoad (Scenes::Load), which loads at the end of the frame");
    // The new scene is built completely first, so a bad index or a loader that throws leaves the
    // current scene in place.
    SwapIn(BuildScene(buildIndex));
}

void Runtime::RequestSceneLoad(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= SceneCount())
        throw std::out_of_range("scene " + std::to_string(buildIndex) + " is not in the build list (it has " +
                                std::to_string(SceneCount()) + " scenes)");
    // The index is checked at the call so that the caller gets the error. A second request before
    // the load replaces the first.
    _pendingLoad = buildIndex;
}

void Runtime::RunFrame(float unscaledDeltaTime) {
    _clock.unscaledDeltaTime = unscaledDeltaTime;
    // With a time scale of 0.5, a frame of 0.02 seconds moves now by 0.01 and unscaledNow by 0.02.
    // A scale changed during the frame affects deltaTime from the next frame on.
    _clock.deltaTime = unscaledDeltaTime * _clock.timeScale;
    _clock.unscaledNow += unscaledDeltaTime;
    _clock.now += _clock.deltaTime;
    ++_clock.frameCount;

    {
        const auto running = Raise(_stepsRunning);
        _input.BeginFrame();
        if (_scene) {
            Scene& scene = *_scene;
            // Set before the steps, so a routine they start stamps its wait with this frame and is
            // not resumed by this frame's ResumeReady.
            scene.Routines().SetClock(_clock.frameCount, _clock.now);
            if (_physicsStep) _physicsStep(scene);
            scene.RunFirstFrameSteps();
            scene.RunFrameSteps();
            scene.Routines().ResumeReady(_clock.frameCount, _clock.now);
            scene.RunLateFrameSteps();
            if (_renderStep) _renderStep(scene);
        }
        RunFrameTasks();
        if (_scene) _scene->FlushDestroyed();
    }
    // This comes after the guarded block because LoadSceneNow refuses to run while the flag is up.
    if (_pendingLoad) {
        const int index = *_pendingLoad;
        // Cleared before loading, so a load that throws is not repeated next frame, and a request
        // made by the new scene's start stays pending.
        _pendingLoad.reset();
        LoadSceneNow(index);
    }
}

void Runtime::Quit() {
    if (_quitDone) return;
    RefuseWhileStepsRun("Quit", "use RequestQuit, and call Quit once the frame is over");
    // Set before the scene is notified, so a nested Quit from a handler or teardown returns at
    // once instead of throwing.
    _quitDone = true;
    const auto running = Raise(_stepsRunning);
    if (_scene) {
        _scene->NotifyApplicationQuit();
        _scene->Teardown();
        _scene.reset();
    }
}

// A task may add tasks or remove any, itself included: each runs from its own handle (the list may
// grow under it), removals only empty an entry until the pass is over, and tasks added during the
// pass start with the next frame.
void Runtime::RunFrameTasks() {
    _runningTasks = true;
    // The cleanup also runs when a task throws; otherwise _runningTasks would stay true and later
    // removals would not erase their entries.
    const AtScopeExit endOfPass{[this] {
        _runningTasks = false;
        std::erase_if(_frameTasks, [](const FrameTask& t) { return !t.run; });
    }};
    const std::size_t count = _frameTasks.size();
    for (std::size_t i = 0; i < count; ++i)
        if (const auto run = _frameTasks[i].run) (*run)();
}

int Runtime::AddFrameTask(std::function<void()> task) {
    const int token = _nextTaskToken++;
    _frameTasks.push_back({token, std::make_shared<const std::function<void()>>(std::move(task))});
    return token;
}

void Runtime::RemoveFrameTask(int token) {
    for (auto& t : _frameTasks)
        if (t.token == token) t.run.reset();
    // During a pass the entry stays in place, because erasing it would shift the tasks that
    // RunFrameTasks reaches by index.
    if (!_runningTasks) std::erase_if(_frameTasks, [](const FrameTask& t) { return !t.run; });
}

int Scenes::Count() { return Runtime::Current().SceneCount(); }
// Throws std::logic_error when no scene is loaded, unlike Count, which needs only a runtime.
int Scenes::ActiveIndex() { return Runtime::Current().ActiveScene().BuildIndex(); }
void Scenes::Load(int buildIndex) { Runtime::Current().RequestSceneLoad(buildIndex); }

float Time::DeltaTime() { return Runtime::Current().Clock().deltaTime; }
float Time::UnscaledDeltaTime() { return Runtime::Current().Clock().unscaledDeltaTime; }
double Time::Now() { return Runtime::Current().Clock().now; }
double Time::UnscaledNow() { return Runtime::Current().Clock().unscaledNow; }
float Time::TimeScale() { return Runtime::Current().Clock().timeScale; }
// A negative scale becomes 0, which halts now while unscaledNow keeps advancing.
void Time::SetTimeScale(float scale) { Runtime::Current().Clock().timeScale = scale < 0 ? 0 : scale; }
std::int64_t Time::FrameCount() { return Runtime::Current().Clock().frameCount; }
int Time::TargetFrameRate() { return Runtime::Current().Clock().targetFrameRate; }
void Time::SetTargetFrameRate(int fps) { Runtime::Current().Clock().targetFrameRate = fps; }

}  // namespace engine
