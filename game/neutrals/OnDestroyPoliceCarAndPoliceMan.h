#pragma once
// Signal: followers are to attack the police car (its position object) or the officer.

#include "engine/core/ClassDesc.h"
#include "engine/core/SceneObject.h"

struct OnDestroyPoliceCarAndPoliceMan {
    engine::Ref<engine::SceneObject> CarPos;
    engine::Ref<engine::SceneObject> PolicaMan;

    static const engine::ClassDesc& Desc() {
        static const engine::ClassDesc desc =
            engine::ClassDesc::Record<OnDestroyPoliceCarAndPoliceMan>("OnDestroyPoliceCarAndPoliceMan")
                .Field("CarPos", &OnDestroyPoliceCarAndPoliceMan::CarPos)
                .Field("PolicaMan", &OnDestroyPoliceCarAndPoliceMan::PolicaMan);
        return desc;
    }
};
