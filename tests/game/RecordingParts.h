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
    std::map<const engine::SceneObject*, bool> triggers;

    // Boxes that ray casts hit, each on a layer
    struct Wall {
        engine::Bounds box;
        int layer;
    };
    std::vector<Wall> walls;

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
    void SetTriggerEnabled(engine::SceneObject& o, bool enabled) override { triggers[&o] = enabled; }

    std::optional<engine::Vec3> Raycast(engine::Scene&, const engine::Ray& ray, std::uint32_t mask) override {
        std::optional<engine::Vec3> best;
        float bestT = 0;
        for (const auto& w : walls) {
            if (!(mask & (1u << w.layer))) continue;
            if (auto t = Enter(ray, w.box); t && (!best || *t < bestT)) {
                bestT = *t;
                best = ray.At(*t);
            }
        }
        return best;
    }

private:
    // Slab test: the distance along the ray at which it enters the box, if it does.
    static std::optional<float> Enter(const engine::Ray& ray, const engine::Bounds& box) {
        const float o[3] = {ray.origin.x, ray.origin.y, ray.origin.z};
        const float d[3] = {ray.direction.x, ray.direction.y, ray.direction.z};
        const engine::Vec3 lo3 = box.Min(), hi3 = box.Max();
        const float lo[3] = {lo3.x, lo3.y, lo3.z}, hi[3] = {hi3.x, hi3.y, hi3.z};
        float tNear = 0, tFar = 1e30f;
        for (int i = 0; i < 3; ++i) {
            if (d[i] == 0) {
                if (o[i] < lo[i] || o[i] > hi[i]) return std::nullopt;
                continue;
            }
            float t1 = (lo[i] - o[i]) / d[i], t2 = (hi[i] - o[i]) / d[i];
            if (t1 > t2) std::swap(t1, t2);
            tNear = std::max(tNear, t1);
            tFar = std::min(tFar, t2);
            if (tNear > tFar) return std::nullopt;
        }
        return tNear;
    }
};
