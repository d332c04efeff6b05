#include "engine/core/Scene.h"
#include "engine/nav/Navigation.h"

namespace engine {

namespace {
constexpr float kClearanceWithoutAgent = 0.5f;
}

const ClassDesc& PathPlanner::Desc() {
    static const ClassDesc desc = ClassDesc::Of<PathPlanner, Component>("PathPlanner").Builtin();
    return desc;
}

void PathPlanner::StartPath(Vec3 from, Vec3 to, std::function<void(const NavPath&)> onComplete) {
    ++_requests;
    _lastGoal = to;
    NavigationWorld& world = NavigationWorld::Of(GetScene());
    if (world.TakePlanTurn()) PlanNow(from, to, onComplete);
    else world.Queue(*this, from, to, std::move(onComplete));
}

void PathPlanner::PlanNow(Vec3 from, Vec3 to, const std::function<void(const NavPath&)>& onComplete) {
    NavigationWorld& world = NavigationWorld::Of(GetScene());
    // The object's first agent, looked up again only once the one found is gone (a component
    // added later comes after it).
    NavigationAgent* agent = _agent.Get();
    if (!agent) {
        _agent = Owner().GetComponent<NavigationAgent>();
        agent = _agent.Get();
    }
    // A plan made from inside another plan's callback must not touch the path that callback reads.
    NavPath nested;
    NavPath& path = _depth == 0 ? _path : nested;
    ++_depth;
    struct Depth {
        int& depth;
        ~Depth() { --depth; }
    } depth{_depth};
    world.Plan(from, to, agent ? agent->Radius : kClearanceWithoutAgent, path);
    if (agent) agent->SetPath(path);
    if (onComplete) onComplete(path);
}

}  // namespace engine
