/*
 * Removes updaters by pointer and walks the list by index, since registering from inside OnUpdate
 * may reallocate the vector and invalidate iterators.
 */
#include "template/time_services/TimeService.h"

#include <algorithm>

namespace Template::Scripts::TimeServices {

// Drops one entry per call; an unknown pointer changes nothing.
void TimeService::UnRegister(IUpdater* obj) {
    auto it = std::find(_list.begin(), _list.end(), obj);
    if (it != _list.end()) _list.erase(it);
}

void TimeService::UpdateFromMono(float deltaTime) {
    for (std::size_t i = 0; i < _list.size(); ++i) _list[i]->OnUpdate(deltaTime);
}

}  // namespace Template::Scripts::TimeServices
