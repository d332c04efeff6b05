/*
 * Passes level events to two SDKs, publishing first and analytics second: the former gets the
 * plain index, the latter a padded name built from it.
 */
#include "template/analytics/ExternalAnalyticsProvider.h"

#include <cstdlib>

#include "engine/platform/AnalyticsSdk.h"

namespace Template::Scripts::Analytics {

ExternalAnalyticsProvider::ExternalAnalyticsProvider() { engine::AnalyticsSdk::Initialize(); }

void ExternalAnalyticsProvider::CustomEvent(const std::string& id) { engine::AnalyticsSdk::DesignEvent(id); }

void ExternalAnalyticsProvider::LevelStart(int index) {
    engine::PublishingSdk::LevelStarted(index);
    engine::AnalyticsSdk::ProgressionStart(ProgressionName(index));
}

void ExternalAnalyticsProvider::LevelFinish(int index) {
    engine::PublishingSdk::LevelComplete(index);
    engine::AnalyticsSdk::ProgressionComplete(ProgressionName(index));
}

std::string ExternalAnalyticsProvider::ProgressionName(int index) {
    // Magnitude through 64 bits so that the smallest int keeps its digits.
    const long long value = index;
    std::string digits = std::to_string(value < 0 ? -value : value);
    // The size test guards the unsigned subtraction, which would wrap for five digits or more. For
    // -3, "3" gets three zeros, then the sign goes in front, uncounted: "-0003".
    if (digits.size() < 4) digits.insert(0, 4 - digits.size(), '0');
    return value < 0 ? "-" + digits : digits;
}

}  // namespace Template::Scripts::Analytics
