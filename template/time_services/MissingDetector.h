#pragma once
// Detects time spent away: at every tick it compares the local clock with the stamp it stored at
// the previous tick (kept in the save store, so it spans runs) and, when more than a second has
// passed, tells its handlers how many seconds were missed. No frame runs while the application
// is closed or suspended, so both show up as one long gap.
//
//   MissingDetector(store, timeService, saveId[, clock])   registers itself with timeService
//   Register / UnRegister                                    handlers, called in registration order
//
// It stays registered for the life of the time service, so it must live at least as long.
// A stored stamp that is no date (negative, or past the year 9999) is taken as no stamp.

#include <cstdint>
#include <vector>

#include "engine/platform/Clock.h"
#include "template/savable/SavableAPI.h"
#include "template/time_services/IMissingHandler.h"
#include "template/time_services/IUpdater.h"
#include "template/time_services/TimeService.h"

namespace Template::Scripts::TimeServices {

class MissingDetector final : public IUpdater {
public:
    MissingDetector(Savable::SavableAPI& savableApi, TimeService& timeService, std::uint16_t saveId,
                    const engine::Clock& clock = engine::SystemClock::Instance());
    MissingDetector(const MissingDetector&) = delete;
    MissingDetector& operator=(const MissingDetector&) = delete;

    void Register(IMissingHandler* handler) { _list.push_back(handler); }
    void UnRegister(IMissingHandler* handler);
    void OnUpdate(float deltaTime) override;  // the absence check; deltaTime is not used

private:
    void FireMissingEvent(double secondsMissing);

    Savable::SavableAPI& _savableApi;
    std::uint16_t _id;
    std::vector<IMissingHandler*> _list;
    const engine::Clock& _clock;
};

}  // namespace Template::Scripts::TimeServices
