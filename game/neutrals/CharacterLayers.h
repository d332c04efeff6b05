#pragma once
// The physics layers of the street's characters, which go with their tags: a bystander that stands
// about ("StayingCharacter") and a follower ("SeekingCharacter"). Neither two bystanders nor two
// followers form trigger pairs: a bystander joins only when the leader or a follower touches it, and
// a follower listens for nothing. Officers, the leader and the rest of the street stay on their own
// layers, which meet both. Left out, those pairs keep the physics step near linear in the number of
// characters however crowded the street.

#include <string>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Physics.h"

namespace CharacterLayers {

inline constexpr int kBystander = 10;
inline constexpr int kFollower = 11;

// The scene's world pairs no two characters of one of these layers.
inline void KeepApart(engine::Scene& scene) {
    engine::PhysicsWorld& world = engine::PhysicsWorld::Of(scene);
    world.SetLayersMeet(kBystander, kBystander, false);
    world.SetLayersMeet(kFollower, kFollower, false);
}

inline void MakeBystander(engine::SceneObject& character) {
    character.SetTag("StayingCharacter");
    character.SetLayer(kBystander);
}

inline void MakeFollower(engine::SceneObject& character) {
    character.SetTag("SeekingCharacter");
    character.SetLayer(kFollower);
}

}  // namespace CharacterLayers
