#pragma once
// What the running runtime shares with the engine modules below it: the frame clock, the random
// source, the screen, the component registry (with the operations buttons call) and the active
// scene. The runtime owns one; it is current from the runtime's construction on, and again during
// each of the runtime's frames, scene loads and its quit, so that a module (a camera, a collider, a
// button) reaches these without depending on the runtime itself, and two runtimes side by side stay
// two worlds. The facades Time, Random and Screen read the current context.
//
//   EngineContext::Current()     the live context; std::logic_error when no runtime exists
//   EngineContext::HasCurrent()  whether one exists
//   MakeCurrent()                makes this context current; returns the one that was
//   ActiveScene()                the scene that runs frames, or nullptr between scenes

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

private:
    EngineContext* _previous;
    Scene* _activeScene = nullptr;
};

}  // namespace engine
