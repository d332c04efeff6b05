#pragma once
// The framework's analytics provider: progression and design events to the analytics SDK, level
// started and level complete to the publishing SDK. Making one initialises the analytics SDK.

#include <string>

#include "template/analytics/IAnalytics.h"

namespace Template::Scripts::Analytics {

class ExternalAnalyticsProvider final : public IAnalytics {
public:
    ExternalAnalyticsProvider();
    void CustomEvent(const std::string& id) override;
    void LevelStart(int index) override;
    void LevelFinish(int index) override;

    // The progression name of a level: at least four digits, zero-padded ("0003", "-0003", "12345").
    [[nodiscard]] static std::string ProgressionName(int index);
};

}  // namespace Template::Scripts::Analytics
