/*
 * Feeds the engine's frame time into the owned TimeService, so its updaters run synchronously
 * inside the component's OnFrame.
 */
#include "template/time_services/TimeServiceMono.h"

#include "engine/core/Time.h"

namespace Template::Scripts::TimeServices {

const engine::ClassDesc& TimeServiceMono::Desc() {
    // Built on the first call, then shared by all instances.
    static const engine::ClassDesc desc = engine::ClassDesc::Of<TimeServiceMono, engine::Component>("TimeServiceMono");
    return desc;
}

void TimeServiceMono::OnFrame() { _timeService.UpdateFromMono(engine::Time::DeltaTime()); }

}  // namespace Template::Scripts::TimeServices
