#pragma once
// Counts whole days since a reference moment kept in the save store (among its 64-bit signed
// entries, as ticks).
//
//   GetCurrentDay(now)   days since the reference, rounded to the nearest day (halves to even, in
//                        single precision); with no reference yet, `now` becomes it: day 0
//   SetCurrentDay(now)   makes `now` the reference
//
// A stored reference that is no date (negative, or past the year 9999) is taken as none.

#include <cstdint>

#include "template/savable/SavableAPI.h"
#include "template/time_services/DateTime.h"

namespace Template::Scripts::Bonus {

class DailyDetector {
public:
    DailyDetector(Savable::SavableAPI& savable, std::uint16_t saveId) noexcept : _savable(savable), _saveId(saveId) {}

    [[nodiscard]] std::int32_t GetCurrentDay(TimeServices::DateTime now);
    void SetCurrentDay(TimeServices::DateTime now);

private:
    Savable::SavableAPI& _savable;
    std::uint16_t _saveId;
};

}  // namespace Template::Scripts::Bonus
