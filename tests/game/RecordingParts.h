#pragma once
// Engine parts for scene tests of the game's components: they remember every path a character asked
// for, in order, and plan none, so the real agents get no path and only overlapping ones move.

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
    std::vector<engine::Vec3> pathTargets;  // every request, in order
};

class RecordingParts final : public EngineParts {
public:
    // What was asked, by object
    std::map<const engine::SceneObject*, AgentState> agents;


    [[nodiscard]] AgentState Agent(const engine::SceneObject& o) const {
        auto it = agents.find(&o);
        return it == agents.end() ? AgentState{} : it->second;
    }

    void StartPath(engine::SceneObject& o, engine::Vec3, engine::Vec3 to) override { agents[&o].pathTargets.push_back(to); }
};
