#pragma once
// Grants gold, diamonds and score for time spent away, in proportion to the seconds missed. Its
// creator registers it with a MissingDetector to receive the absences.
//
// Each amount is rate × seconds in single precision, rounded to the nearest whole number (halves
// to even) and limited to 2^31 − 1, then added to the wallet modulo 2^64. A negative or unknown
// (NaN) number of seconds grants nothing.

#include "template/bonus/ISavableOfflineData.h"
#include "template/bonus/OfflineBonusConfig.h"
#include "template/time_services/IMissingHandler.h"

namespace Template::Scripts::Bonus {

class OfflineBonusService final : public TimeServices::IMissingHandler {
public:
    OfflineBonusService(const OfflineBonusConfig& config, ISavableOfflineData& savable) noexcept
        : _config(config), _savable(savable) {}

    void OnMissing(double secondMissing) override;

private:
    OfflineBonusConfig _config;
    ISavableOfflineData& _savable;
};

}  // namespace Template::Scripts::Bonus
