#pragma once
// Which level the player has reached, across runs, and the way from one level to the next.
//
//   CurrentScene                 build index of the level reached ("CurrentScene" in the preferences
//                                store, 1 when absent); may be one past the last level once it is won
//   OnSyncAfterStart             reports LevelStart(CurrentScene) in every level scene
//   LoadNextScene(isFinalRandom) reports LevelFinish, stores the next index, loads the next level or,
//                                past the last one, a random level (or the last one again)
//   LoadNextSceneFromFirstScene  the boot scene's way in: clamps the stored index into the levels
//   ReloadScene                  loads the stored level again (the last level when the stored index
//                                is one past it)

#include "engine/core/ClassDesc.h"
#include "template/di/InjectedMono.h"

namespace Template::Scripts::Levels {

class SceneProgression : public DI::InjectedMono {
public:
    static const engine::ClassDesc& Desc();
    const engine::ClassDesc& GetDesc() const override { return Desc(); }

    [[nodiscard]] int CurrentScene() const;

    void OnSyncAfterStart() override;
    void LoadNextScene(bool isFinalRandom);
    void LoadNextSceneFromFirstScene();
    void ReloadScene();

private:
    void SetCurrentScene(int value);

    engine::Ref<Analytics::AnalyticsHandler> _analytics;
};

}  // namespace Template::Scripts::Levels
