#include "engine/core/Runtime.h"
#include "engine/nav/Navigation.h"
#include "engine/scene_io/ComponentRegistry.h"

namespace engine {

void InstallNavigation(Runtime& runtime) {
    ComponentRegistry& registry = runtime.Registry();
    registry.Add(NavigationSurface::Desc());
    registry.Add(NavigationObstacle::Desc());
    registry.Add(PathPlanner::Desc());
    registry.Add(NavigationAgent::Desc());
    runtime.AddFrameTask([&runtime] {
        if (!runtime.HasScene()) return;
        Scene& scene = runtime.ActiveScene();
        NavigationWorld::ForgetOthers(scene);
        if (NavigationWorld* world = NavigationWorld::Find(scene)) world->Step(runtime.Clock().deltaTime);
    });
}

}  // namespace engine
