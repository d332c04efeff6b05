#pragma once
// Signal: followers are to attack the police car (its position object) or the officer.

#include <nlohmann/json.hpp>

#include "engine/core/SceneObject.h"
struct OnDestroyPoliceCarAndPoliceMan {
    engine::Ref<engine::SceneObject> CarPos;
    engine::Ref<engine::SceneObject> PolicaMan;
    static nlohmann::ordered_json Name(const engine::Ref<engine::SceneObject>& o) {
        return o ? nlohmann::ordered_json(o->Name()) : nlohmann::ordered_json(nullptr);
    }
    [[nodiscard]] nlohmann::ordered_json Fields() const { return {{"CarPos", Name(CarPos)}, {"PolicaMan", Name(PolicaMan)}}; }
};
