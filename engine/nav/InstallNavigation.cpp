/*
 * Registers the navigation component types and joins a step to the frame phase that advances a
 * scene's navigation by the frame's delta time.
 */
#include "engine/core/FramePhases.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/nav/Navigation.h"
#include "engine/core/ComponentRegistry.h"

namespace engine {

void RegisterNavigationComponents(ComponentRegistry& registry) {
    registry.Add(NavigationSurface::Desc());
    registry.Add(NavigationObstacle::Desc());
    registry.Add(PathPlanner::Desc());
    registry.Add(NavigationAgent::Desc());
}

void InstallNavigation(FramePhases& phases, ComponentRegistry& registry) {
    RegisterNavigationComponents(registry);
    phases.Join(FramePhase::Frame, "navigation", [](Scene& scene) {
        // Find rather than Of, so that stepping a scene without navigation does not make a world
        // for it.
        if (NavigationWorld* world = NavigationWorld::Find(scene)) world->Step(Time::DeltaTime());
    }).Release();
}

}  // namespace engine
