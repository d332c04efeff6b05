#pragma once
// A seedable uniform random source whose output is the same on every platform: the generator is
// our own (xoshiro128**-style on a SplitMix64-expanded seed) and so is the mapping to ranges.

#include <cstdint>

namespace engine {

class RandomSource {
public:
    explicit RandomSource(std::uint64_t seed = 1) { Seed(seed); }
    void Seed(std::uint64_t seed) noexcept;
    [[nodiscard]] std::uint32_t NextU32() noexcept;
    // Uniform integer in [minInclusive, maxExclusive); returns minInclusive for an empty range.
    [[nodiscard]] int Range(int minInclusive, int maxExclusive) noexcept;
    // Uniform float in [minInclusive, maxInclusive].
    [[nodiscard]] float Range(float minInclusive, float maxInclusive) noexcept;
    [[nodiscard]] float Value() noexcept;  // uniform in [0, 1]

private:
    std::uint32_t _s[4]{};
};

// The current runtime's random source (see EngineContext.h).
struct Random {
    static int Range(int minInclusive, int maxExclusive);
    static float Range(float minInclusive, float maxInclusive);
    static float Value();
};

}  // namespace engine
