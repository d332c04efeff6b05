#pragma once
// Ticks registered updaters once per frame, in registration order.
//
// The walk reads the list's length anew before each call: an updater added during the walk is
// ticked in the same walk, and one that removes itself makes the next one move into its index,
// which is then skipped for this frame. A failure of one updater ends that frame's walk.

#include <vector>

#include "template/time_services/IUpdater.h"

namespace Template::Scripts::TimeServices {

class TimeService final {
public:
    void Register(IUpdater* obj) { _list.push_back(obj); }
    void UnRegister(IUpdater* obj);
    void UpdateFromMono(float deltaTime);
    [[nodiscard]] const std::vector<IUpdater*>& Updaters() const noexcept { return _list; }

private:
    std::vector<IUpdater*> _list;
};

}  // namespace Template::Scripts::TimeServices
