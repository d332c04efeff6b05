/*
 * Passes the class description of each game component to the registry the caller supplies, the
 * screens through a function of their own. Nothing is created or kept here: the components
 * themselves come later, from whoever uses the registry.
 */
#include "game/GameComponents.h"

#include "game/camera/CameraController.h"
#include "game/config/ConfigsHandler.h"
#include "game/crowd/CrowdTargetController.h"
#include "game/crowd/TargetTransformsController.h"
#include "game/finish/FinishShortfallUI.h"
#include "game/finish/FinishTriggerController.h"
#include "game/finish/WinConfetti.h"
#include "game/neutrals/AITriggerController.h"
#include "game/neutrals/CanvasRecruitController.h"
#include "game/neutrals/FillSpriteTag.h"
#include "game/neutrals/ImageTag.h"
#include "game/neutrals/NeutralAI.h"
#include "game/neutrals/NeutralAIController.h"
#include "game/neutrals/ParticleSystemController.h"
#include "game/player/CharacterMovement.h"
#include "game/player/InputSystem.h"
#include "game/player/MovementController.h"
#include "game/player/TargetPosTag.h"
#include "game/police/PoliceManController.h"
#include "game/ui/GameScreens.h"
#include "game/visuals/BillBoardController.h"
#include "game/visuals/BuildingMaterialSetter.h"
#include "game/visuals/FollowerMaterialSetter.h"
#include "game/visuals/MaterialsSetter.h"

// A new component class needs its header included above and a line here. What is passed is the
// result of the class's static Desc(), so no instance is needed; CameraController's, for one, is a
// function-local static that this call may be the first to build. There is no guard against a
// repeated call: a second one on the same registry passes every description to Add again.
void RegisterGameComponents(engine::ComponentRegistry& registry) {
    registry.Add(ConfigsHandler::Desc());
    registry.Add(InputSystem::Desc());
    registry.Add(MovementController::Desc());
    registry.Add(CharacterMovement::Desc());
    registry.Add(TargetPosTag::Desc());
    registry.Add(CrowdTargetController::Desc());
    registry.Add(TargetTransformsController::Desc());
    registry.Add(NeutralAIController::Desc());
    registry.Add(AITriggerController::Desc());
    registry.Add(NeutralAI::Desc());
    registry.Add(ParticleSystemController::Desc());
    registry.Add(FillSpriteTag::Desc());
    registry.Add(ImageTag::Desc());
    registry.Add(CanvasRecruitController::Desc());
    registry.Add(PoliceManController::Desc());
    registry.Add(FinishTriggerController::Desc());
    registry.Add(FinishShortfallUI::Desc());
    registry.Add(WinConfetti::Desc());
    registry.Add(CameraController::Desc());
    registry.Add(BillBoardController::Desc());
    registry.Add(BuildingMaterialSetter::Desc());
    registry.Add(FollowerMaterialSetter::Desc());
    registry.Add(MaterialsSetter::Desc());
    // The screen classes are not listed above; a new screen belongs in this function's list.
    RegisterGameScreens(registry);
}
