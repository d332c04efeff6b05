#pragma once
// The player's wallet, as the offline bonus reaches it. Whoever holds the currencies implements it.

#include <cstdint>

namespace Template::Scripts::Bonus {

class ISavableOfflineData {
public:
    virtual ~ISavableOfflineData() = default;
    [[nodiscard]] virtual std::uint64_t Gold() const = 0;
    virtual void SetGold(std::uint64_t value) = 0;
    [[nodiscard]] virtual std::uint64_t Diamond() const = 0;
    virtual void SetDiamond(std::uint64_t value) = 0;
    [[nodiscard]] virtual std::uint64_t Score() const = 0;
    virtual void SetScore(std::uint64_t value) = 0;
};

}  // namespace Template::Scripts::Bonus
