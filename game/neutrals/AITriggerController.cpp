/*
 * Decides whether a touch recruits this bystander, asking the toucher first and the bystander
 * second. Only when both agree does it change the tag and layer and set the flags that block
 * another recruiting.
 */
#include "game/neutrals/AITriggerController.h"

#include "engine/core/SceneObject.h"
#include "game/neutrals/CharacterLayers.h"
#include "game/neutrals/NeutralAIController.h"
#include "game/player/MovementController.h"

const engine::ClassDesc& AITriggerController::Desc() {
    static const engine::ClassDesc desc =
        engine::ClassDesc::Of<AITriggerController, Template::Scripts::DI::InjectedMono>("AITriggerController")
            .Field("_isRecruited", &AITriggerController::_isRecruited);
    return desc;
}

void AITriggerController::OnTriggerEntry(engine::SceneObject& other) {
    const bool byLeader = other.CompareTag("MainCharacter");
    const bool byFollower = other.CompareTag("SeekingCharacter");
    if ((!byLeader && !byFollower) || _isRecruited) return;
    // Points from the toucher to this bystander; a follower gets it with y set to 0, the bystander
    // gets the opposite.
    const engine::Vec3 dir = (GetTransform().Position() - other.GetTransform().Position()).Normalized();
    if (byLeader) {
        auto leader = other.GetComponent<MovementController>();
        if (!leader || !leader->CanRecruit()) return;
        leader->OnRecruitingCharacter();
    }
    if (byFollower) {
        auto follower = other.GetComponent<NeutralAIController>();
        if (!follower || !follower->canRecruitAnother()) return;
        follower->OnRecruitAnother({dir.x, 0, dir.z});
    }
    auto self = GetComponent<NeutralAIController>();
    if (!self || self->IsNotRecruited()) return;
    // A refusal leaves the tag, layer and flags as they were, so a later touch can try again.
    if (!self->OnRecruitedByAnother({-dir.x, 0, -dir.z})) return;
    CharacterLayers::MakeFollower(Owner());
    self->SetIsNotRecruited(true);
    _isRecruited = true;
}
