/*
 * Describes a walkable area's fields and has the scene's ground collected anew after a surface
 * comes or goes.
 */
#include "engine/core/Scene.h"
#include "engine/nav/Navigation.h"

namespace engine {

const ClassDesc& NavigationSurface::Desc() {
    static const ClassDesc desc = ClassDesc::Of<NavigationSurface, Component>("NavigationSurface")
                                      .Builtin()
                                      .Field("Size", &NavigationSurface::Size)
                                      .Field("CellSize", &NavigationSurface::CellSize);
    return desc;
}

// The finest positive CellSize among enabled surfaces serves all: adding 0.25 beside 0.5 refines
// the whole scene.
void NavigationSurface::OnActivation() { NavigationWorld::Of(GetScene()).Invalidate(); }
void NavigationSurface::OnDeactivation() { NavigationWorld::Of(GetScene()).Invalidate(); }

}  // namespace engine
