#include "template/levels/SceneProgression.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/runtime/Runtime.h"
#include "engine/platform/Prefs.h"
#include "template/analytics/AnalyticsHandler.h"

namespace Template::Scripts::Levels {
namespace {
constexpr const char* kKey = "CurrentScene";
}

const engine::ClassDesc& SceneProgression::Desc() {
    static const engine::ClassDesc desc =
        engine::ClassDesc::Of<SceneProgression, DI::InjectedMono>("SceneProgression")
            .Slot("_analytics", &SceneProgression::_analytics, DI::In);
    return desc;
}

int SceneProgression::CurrentScene() const { return engine::Prefs::GetInt(kKey, 1); }

void SceneProgression::SetCurrentScene(int value) { engine::Prefs::SetInt(kKey, value); }

void SceneProgression::OnSyncAfterStart() {
    if (engine::Scenes::ActiveIndex() >= 1) _analytics->LevelStart(CurrentScene());
}

void SceneProgression::LoadNextScene(bool isFinalRandom) {
    _analytics->LevelFinish(CurrentScene());
    const int active = engine::Scenes::ActiveIndex();
    if (CurrentScene() < active + 1) SetCurrentScene(active + 1);
    const int c = CurrentScene();
    const int n = engine::Scenes::Count();
    if (c < n)
        engine::Scenes::Load(c);
    else if (isFinalRandom)
        engine::Scenes::Load(engine::Random::Range(1, n));
    else
        engine::Scenes::Load(n - 1);
}

void SceneProgression::LoadNextSceneFromFirstScene() {
    const int n = engine::Scenes::Count();
    if (n < 2) {
        engine::Log::Error("the build holds no level scene: add at least one level after the boot scene");
        return;
    }
    if (CurrentScene() >= n) SetCurrentScene(n - 1);
    if (CurrentScene() <= 0) SetCurrentScene(1);
    // A fresh install reads the default; store it, so that the level reached is on record from
    // the first launch on.
    SetCurrentScene(CurrentScene());
    engine::Scenes::Load(CurrentScene());
}

void SceneProgression::ReloadScene() {
    // Once the last level is won the stored index is one past it and names no scene: replay the
    // last level then, and keep the stored value as it is.
    const int n = engine::Scenes::Count();
    const int c = CurrentScene();
    if (c >= n)
        engine::Scenes::Load(n - 1);
    else if (c <= 0)
        engine::Scenes::Load(n > 1 ? 1 : 0);
    else
        engine::Scenes::Load(c);
}

}  // namespace Template::Scripts::Levels
