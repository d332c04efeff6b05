#pragma once
// What the running runtime shares with the engine modules below it: the frame clock, the random
// source, the screen, the component registry (with the operations buttons call) and the active
// scene, and each module's own state above core (the runtime, its input and preferences, the
// materials, vibration, the analytics stand-in's memory, the audio). The runtime owns one; it is current from the runtime's construction on, and again during
// each of the runtime's frames, scene loads and its quit, so that a module (a camera, a collider, a
// button) reaches these without depending on the runtime itself, and two runtimes side by side stay
// two worlds. The facades Time, Random and Screen read the current context; Input, Prefs, Scenes,
// Sound, Vibration and the materials read what their module keeps in it (Own<T>()), and nothing
// else says which runtime is current.
//
//   EngineContext::Current()     the live context; std::logic_error when no runtime exists
//   EngineContext::HasCurrent()  whether one exists
//   MakeCurrent()                makes this context current; returns the one that was
//   ActiveScene()                the scene that runs frames, or nullptr between scenes
//   Own<T>()                     this context's T: made on first use, destroyed with the context
//                                (newest first); a module keeps its state in one so that nothing
//                                of it is process-wide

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
    EngineContext() noexcept;   // becomes the current context
    ~EngineContext();           // the one current before it is current again
    EngineContext(const EngineContext&) = delete;
    EngineContext& operator=(const EngineContext&) = delete;

    [[nodiscard]] static EngineContext& Current();
    [[nodiscard]] static bool HasCurrent() noexcept;

    EngineContext* MakeCurrent() noexcept;

    FrameClock clock;
    RandomSource random;
    ScreenSize screen;
    ComponentRegistry registry;
    [[nodiscard]] Scene* ActiveScene() const noexcept { return _activeScene; }
    void SetActiveScene(Scene* scene) noexcept { _activeScene = scene; }

    template <class T>
    [[nodiscard]] T& Own() {
        static const std::size_t id = NextStateId();
        std::lock_guard lock(_statesMutex);
        if (id >= _states.size()) _states.resize(id + 1);
        if (!_states[id]) {
            _states[id] = std::make_unique<Held<T>>();
            _madeOrder.push_back(id);
        }
        return static_cast<Held<T>&>(*_states[id]).value;
    }

private:
    struct State {
        virtual ~State() = default;
    };
    template <class T>
    struct Held final : State {
        T value{};
    };
    static std::size_t NextStateId() noexcept;

    std::mutex _statesMutex;
    std::vector<std::unique_ptr<State>> _states;  // by state id
    std::vector<std::size_t> _madeOrder;          // ids, oldest first
    EngineContext* _previous;
    Scene* _activeScene = nullptr;
};

}  // namespace engine
