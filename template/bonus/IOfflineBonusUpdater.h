#pragma once
// For whoever wants to hear of offline bonus amounts. Declared for framework users; the offline
// bonus service itself does not call it.

#include <cstdint>

namespace Template::Scripts::Bonus {

class IOfflineBonusUpdater {
public:
    virtual ~IOfflineBonusUpdater() = default;
    virtual void OnIncreaseGold(std::uint64_t amount) = 0;
    virtual void OnIncreaseDiamond(std::uint64_t amount) = 0;
    virtual void OnIncreaseScore(std::uint64_t amount) = 0;
};

}  // namespace Template::Scripts::Bonus
