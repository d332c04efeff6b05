#pragma once
// The scene's time service component: forwards each frame's scaled frame time to its TimeService.

#include "engine/core/Component.h"
#include "engine/core/ClassDesc.h"
#include "template/time_services/TimeService.h"

namespace Template::Scripts::TimeServices {

class TimeServiceMono : public engine::Component {
public:
    static const engine::ClassDesc& Desc();
    const engine::ClassDesc& GetDesc() const override { return Desc(); }

    void OnFrame() override;
    void Register(IUpdater* obj) { _timeService.Register(obj); }
    void UnRegister(IUpdater* obj) { _timeService.UnRegister(obj); }
    [[nodiscard]] TimeService& Service() noexcept { return _timeService; }

private:
    TimeService _timeService;
};

}  // namespace Template::Scripts::TimeServices
