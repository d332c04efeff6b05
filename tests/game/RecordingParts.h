#pragma once
// Engine parts for scene tests of the game's components: they remember what the components asked of
// animation controllers, planners, agents, triggers, effects and renderers, and answer ray casts
// against boxes the test places. Nothing moves by itself: an agent stays where the test puts it.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Geometry.h"
#include "engine/core/SceneObject.h"
#include "engine/scene_io/ClassDesc.h"
#include "game/EngineParts.h"

struct AgentState {
    std::optional<float> maxSpeed;
    std::optional<float> maxAcceleration;
    std::optional<bool> canMove;
    std::vector<engine::Vec3> pathTargets;  // every request, in order
};

class RecordingParts final : public EngineParts {
public:
    // What was asked, by object
    std::map<const engine::SceneObject*, std::map<std::string, bool, std::less<>>> bools;
    std::map<const engine::SceneObject*, std::vector<std::string>> states;
    std::map<const engine::SceneObject*, AgentState> agents;


    [[nodiscard]] bool Bool(const engine::SceneObject& o, std::string_view name) const {
        auto it = bools.find(&o);
        if (it == bools.end()) return false;
        auto b = it->second.find(name);
        return b != it->second.end() && b->second;
    }
    [[nodiscard]] AgentState Agent(const engine::SceneObject& o) const {
        auto it = agents.find(&o);
        return it == agents.end() ? AgentState{} : it->second;
    }

    void SetBool(engine::SceneObject& o, std::string_view name, bool value) override { bools[&o][std::string(name)] = value; }
    void PlayState(engine::SceneObject& o, std::string_view state) override { states[&o].emplace_back(state); }
    void EnableAnimator(engine::SceneObject&) override {}
    void StartPath(engine::SceneObject& o, engine::Vec3, engine::Vec3 to) override { agents[&o].pathTargets.push_back(to); }
    void SetMaxSpeed(engine::SceneObject& o, float v) override { agents[&o].maxSpeed = v; }
    void SetMaxAcceleration(engine::SceneObject& o, float v) override { agents[&o].maxAcceleration = v; }
    void SetCanMove(engine::SceneObject& o, bool v) override { agents[&o].canMove = v; }
};
