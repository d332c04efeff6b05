/*
 * Describes an obstacle's fields and marks the scene's navigation data stale when an obstacle
 * comes or goes.
 */
#include "engine/core/Scene.h"
#include "engine/nav/Navigation.h"

namespace engine {

const ClassDesc& NavigationObstacle::Desc() {
    static const ClassDesc desc = ClassDesc::Of<NavigationObstacle, Component>("NavigationObstacle")
                                      .Builtin()
                                      .Field("Center", &NavigationObstacle::Center)
                                      .Field("Size", &NavigationObstacle::Size);
    return desc;
}

// Only sets a flag; the next Geometry call rebuilds, so ten obstacles activated before it cost one
// rebuild.
void NavigationObstacle::OnActivation() { NavigationWorld::Of(GetScene()).Invalidate(); }
void NavigationObstacle::OnDeactivation() { NavigationWorld::Of(GetScene()).Invalidate(); }

}  // namespace engine
