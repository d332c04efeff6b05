#include "template/bonus/DailyDetector.h"

#include "template/bonus/RoundHalfToEven.h"

namespace Template::Scripts::Bonus {

using TimeServices::DateTime;

std::int32_t DailyDetector::GetCurrentDay(DateTime now) {
    const std::int64_t reference = _savable.GetLong(_saveId, now.Ticks());
    if (!DateTime::IsValidTicks(reference)) {
        // Nothing can be counted from a reference that is no date; start the count afresh.
        SetCurrentDay(now);
        return 0;
    }
    const double days = static_cast<double>(now.Ticks() - reference) / static_cast<double>(DateTime::TicksPerDay);
    return static_cast<std::int32_t>(RoundHalfToEven(static_cast<float>(days)));
}

void DailyDetector::SetCurrentDay(DateTime now) { _savable.SaveLong(_saveId, now.Ticks()); }

}  // namespace Template::Scripts::Bonus
