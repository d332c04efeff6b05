#pragma once
// What an analytics provider receives.

#include <string>

namespace Template::Scripts::Analytics {

class IAnalytics {
public:
    virtual ~IAnalytics() = default;
    virtual void CustomEvent(const std::string& id) = 0;
    virtual void LevelStart(int index) = 0;
    virtual void LevelFinish(int index) = 0;
};

}  // namespace Template::Scripts::Analytics
