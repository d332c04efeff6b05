/*
 * Runs the boot hand-over as a routine started on the first frame, so its steps can be spread over
 * later frames.
 */
#include "template/first_scene/FirstScene.h"

#include "engine/core/Time.h"
#include "template/levels/SceneProgression.h"

namespace Template::Scripts::FirstScene {

const engine::ClassDesc& FirstScene::Desc() {
    static const engine::ClassDesc desc = engine::ClassDesc::Of<FirstScene, DI::InjectedMono>("FirstScene");
    return desc;
}

void FirstScene::OnFirstFrame() { StartRoutine(Forward()); }

engine::Routine FirstScene::Forward() {
    co_await engine::WaitFrame{};
    engine::Time::SetTargetFrameRate(60);
    co_await engine::WaitFrame{};
    // Uses the slot inherited from InjectedMono, so the root must have offered a SceneProgression.
    _sceneProgression->LoadNextSceneFromFirstScene();
}

}  // namespace Template::Scripts::FirstScene
