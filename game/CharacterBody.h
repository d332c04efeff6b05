#pragma once
// What a walking character of the street drives on its own object: the animation controller that
// poses it, the navigation agent that walks it and the path planner that routes it. Each is looked
// up once, on the character's first frame; a part the object lacks is skipped, so a character
// without an agent or planner stands where it is and one without a controller shows nothing.
//
//   Take(object)                looks the three parts up on the object
//   SetBool(name, value)        an animation parameter
//   Play(state)                 an animation state
//   SetSpeed / SetAcceleration  the agent's limits
//   SetCanMove(can)             the agent's may-move switch
//   Stop()                      speed 0 and no moving
//   RequestPath(to)             a new path from where the character stands for the agent to
//                               follow; nothing waits for it

#include <string_view>

#include "engine/anim/AnimationController.h"
#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/nav/Navigation.h"

class CharacterBody {
public:
    void Take(const engine::SceneObject& object) {
        _animator = object.GetComponent<engine::AnimationController>();
        _navAgent = object.GetComponent<engine::NavigationAgent>();
        _pathPlanner = object.GetComponent<engine::PathPlanner>();
    }

    void SetBool(std::string_view name, bool value) {
        if (_animator) _animator->SetBool(name, value);
    }
    void Play(std::string_view state) {
        if (_animator) _animator->Play(state);
    }
    void SetSpeed(float speed) {
        if (_navAgent) _navAgent->MaxSpeed = speed;
    }
    void SetAcceleration(float acceleration) {
        if (_navAgent) _navAgent->MaxAcceleration = acceleration;
    }
    void SetCanMove(bool can) {
        if (_navAgent) _navAgent->CanMove = can;
    }
    void Stop() {
        SetSpeed(0);
        SetCanMove(false);
    }
    void RequestPath(engine::Vec3 to) {
        if (_pathPlanner) _pathPlanner->StartPath(_pathPlanner->GetTransform().Position(), to);
    }

private:
    engine::Ref<engine::AnimationController> _animator;
    engine::Ref<engine::NavigationAgent> _navAgent;
    engine::Ref<engine::PathPlanner> _pathPlanner;
};
