#include "template/time_services/MissingDetector.h"

#include <algorithm>

#include "template/time_services/DateTime.h"

namespace Template::Scripts::TimeServices {

MissingDetector::MissingDetector(Savable::SavableAPI& savableApi, TimeService& timeService, std::uint16_t saveId,
                                 const engine::Clock& clock)
    : _savableApi(savableApi), _id(saveId), _clock(clock) {
    timeService.Register(this);
}

void MissingDetector::UnRegister(IMissingHandler* handler) {
    if (const auto found = std::find(_list.begin(), _list.end(), handler); found != _list.end()) _list.erase(found);
}

void MissingDetector::OnUpdate(float /*deltaTime*/) {
    const std::int64_t now = _clock.LocalTicks();
    // A clock that reads as no date can neither measure an absence nor make a usable stamp.
    if (!DateTime::IsValidTicks(now)) return;
    std::int64_t last = _savableApi.GetLong(_id, now);
    // A stamp that is no date cannot be measured against; it is replaced below, so the check does
    // not fail again at the next frame.
    if (!DateTime::IsValidTicks(last)) last = now;
    const double secondsMissing = static_cast<double>(now - last) / static_cast<double>(DateTime::TicksPerSecond);
    if (secondsMissing > 1.0) FireMissingEvent(secondsMissing);
    _savableApi.SaveLong(_id, now);
}

void MissingDetector::FireMissingEvent(double secondsMissing) {
    // The list is read anew at each step: handlers may register or leave during the walk.
    for (std::size_t i = 0; i < _list.size(); ++i) _list[i]->OnMissing(secondsMissing);
}

}  // namespace Template::Scripts::TimeServices
