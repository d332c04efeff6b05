/*
 * Runs an endless aiming routine that starts on activation and ends on deactivation.
 */
#include "game/neutrals/CanvasRecruitController.h"

#include "engine/render/Camera.h"

const engine::ClassDesc& CanvasRecruitController::Desc() {
    static const engine::ClassDesc desc =
        engine::ClassDesc::Of<CanvasRecruitController, engine::Component>("CanvasRecruitController");
    return desc;
}

void CanvasRecruitController::OnActivation() { StartRoutine(LookAtMainCam()); }

// Without this stop, the next activation would add a second loop beside the first.
void CanvasRecruitController::OnDeactivation() { StopAllRoutines(); }

engine::Routine CanvasRecruitController::LookAtMainCam() {
    for (;;) {
        // With no main camera, this round is skipped and the loop goes on.
        if (auto camera = engine::Camera::Main()) GetTransform().LookAt(camera->GetTransform().Position());
        co_await engine::WaitSeconds{kAimInterval};
    }
}
