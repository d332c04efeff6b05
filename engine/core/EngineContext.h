#pragma once
// What the running runtime shares with the engine modules below it: the frame clock, the random
// source, the screen and the active scene. The runtime owns one and keeps it current while it lives,
// so that a module (a camera, a collider) reaches these without depending on the runtime itself.
// The facades Time, Random and Screen read the current context.
//
//   EngineContext::Current()     the live context; std::logic_error when no runtime exists
//   EngineContext::HasCurrent()  whether one exists
//   ActiveScene()                the scene that runs frames, or nullptr between scenes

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

    FrameClock clock;
    RandomSource random;
    ScreenSize screen;
    [[nodiscard]] Scene* ActiveScene() const noexcept { return _activeScene; }
    void SetActiveScene(Scene* scene) noexcept { _activeScene = scene; }

private:
    EngineContext* _previous;
    Scene* _activeScene = nullptr;
};

}  // namespace engine
