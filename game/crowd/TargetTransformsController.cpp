/*
 * Writes the referenced object's position onto this one each frame; with _transform unset, the
 * frame changes nothing and the formation stays where it is.
 */
#include "game/crowd/TargetTransformsController.h"

#include "engine/core/SceneObject.h"

const engine::ClassDesc& TargetTransformsController::Desc() {
    static const engine::ClassDesc desc =
        engine::ClassDesc::Of<TargetTransformsController, engine::Component>("TargetTransformsController")
            .Field("_transform", &TargetTransformsController::_transform);
    return desc;
}

void TargetTransformsController::OnFrame() {
    if (_transform) GetTransform().SetPosition(_transform->GetTransform().Position());
}
