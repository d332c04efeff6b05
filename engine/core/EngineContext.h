#pragma once
// What the running runtime shares with the engine modules below it: the frame clock, the random
// source, the screen, the component registry (with the operations buttons call) and the active
// scene, and each module's own state above core (the runtime, its input and preferences, the
// materials, vibration, the analytics stand-in's memory, the audio, the file fault hooks, the
// autosave loops, the framework's pools and ads provider). The runtime owns one; it is current from the runtime's construction on, and
// again during each of the runtime's frames, scene loads and its quit, so that a module (a camera,
// a collider, a button) reaches these without depending on the runtime itself, and two runtimes
// side by side stay two worlds. The facades Time, Random and Screen read the current context;
// Input, Prefs, Scenes, Sound, Vibration, the materials and the file layer read what their module
// keeps in it (Own<T>()), and nothing else says which runtime is current.
//
// The current context is the process's, except on a thread that binds one of its own
// (ThreadBinding): an autosave loop on its own thread carries its runtime's context there, so that
// what it writes meets its runtime's file hooks whichever runtime the frame thread runs.
//
//   EngineContext::Current()     the live context (this thread's binding first); std::logic_error
//                                when no runtime exists
//   EngineContext::HasCurrent()  whether one exists
//   MakeCurrent()                makes this context the process's current one; returns the one that was
//   ThreadBinding                makes a context current for the calling thread only, for its life
//   ActiveScene()                the scene that runs frames, or nullptr between scenes
//   Own<T>()                     this context's T: made on first use, destroyed with the context
//                                (newest first); a module keeps its state in one so that nothing
//                                of it is process-wide. Once made, a look-up is one atomic load,
//                                from any thread; at most MostStates kinds of state exist

#include <array>
#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Random.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"

namespace engine {

class Scene;

class EngineContext {
public:
    static constexpr std::size_t MostStates = 128;

    EngineContext() noexcept;   // becomes the current context
    ~EngineContext();           // the one current before it is current again
    EngineContext(const EngineContext&) = delete;
    EngineContext& operator=(const EngineContext&) = delete;

    [[nodiscard]] static EngineContext& Current();
    [[nodiscard]] static bool HasCurrent() noexcept;

    EngineContext* MakeCurrent() noexcept;

    class ThreadBinding {
    public:
        explicit ThreadBinding(EngineContext* context) noexcept;  // nullptr: the process's again
        ~ThreadBinding();
        ThreadBinding(const ThreadBinding&) = delete;
        ThreadBinding& operator=(const ThreadBinding&) = delete;

    private:
        EngineContext* _previous;
    };

    FrameClock clock;
    RandomSource random;
    ScreenSize screen;
    ComponentRegistry registry;
    [[nodiscard]] Scene* ActiveScene() const noexcept { return _activeScene; }
    void SetActiveScene(Scene* scene) noexcept { _activeScene = scene; }

    template <class T>
    [[nodiscard]] T& Own() {
        static const std::size_t id = NextStateId();
        if (State* made = _slots[id].load(std::memory_order_acquire)) return static_cast<Held<T>*>(made)->value;
        return static_cast<Held<T>&>(Make(id, [] { return std::unique_ptr<State>(new Held<T>()); })).value;
    }

private:
    struct State {
        virtual ~State() = default;
    };
    template <class T>
    struct Held final : State {
        T value{};
    };
    using MakeState = std::unique_ptr<State> (*)();
    static std::size_t NextStateId();
    State& Make(std::size_t id, MakeState make);

    std::array<std::atomic<State*>, MostStates> _slots{};  // by state id; set once, under the mutex
    std::mutex _makeMutex;
    std::vector<std::unique_ptr<State>> _made;  // oldest first
    EngineContext* _previous;
    Scene* _activeScene = nullptr;
};

}  // namespace engine
