/*
 * Expands a 64-bit seed into four 32-bit state words and steps them with xors, shifts and
 * rotations, so equal seeds give equal sequences. The float draws and the integer range all go
 * through NextU32 and advance the same state, so the order of calls decides what each caller gets.
 */
#include "engine/core/Random.h"

namespace engine {
namespace {
std::uint64_t SplitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}
std::uint32_t Rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
}  // namespace

void RandomSource::Seed(std::uint64_t seed) noexcept {
    std::uint64_t x = seed;
    const std::uint64_t a = SplitMix(x), b = SplitMix(x);
    _s[0] = static_cast<std::uint32_t>(a);
    _s[1] = static_cast<std::uint32_t>(a >> 32);
    _s[2] = static_cast<std::uint32_t>(b);
    _s[3] = static_cast<std::uint32_t>(b >> 32);
    // An all-zero state would stay zero forever, since the step only xors, shifts and rotates it.
    if ((_s[0] | _s[1] | _s[2] | _s[3]) == 0) _s[0] = 1;
}

std::uint32_t RandomSource::NextU32() noexcept {
    const std::uint32_t result = Rotl(_s[1] * 5, 7) * 9;
    const std::uint32_t t = _s[1] << 9;
    _s[2] ^= _s[0];
    _s[3] ^= _s[1];
    _s[1] ^= _s[2];
    _s[0] ^= _s[3];
    _s[2] ^= t;
    _s[3] = Rotl(_s[3], 11);
    return result;
}

int RandomSource::Range(int minInclusive, int maxExclusive) noexcept {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Widening before the subtraction avoids int overflow: INT_MIN to INT_MAX spans 4294967295.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    // Rejection keeps the draw exactly uniform.
    const std::uint64_t limit = (std::uint64_t{1} << 32) - ((std::uint64_t{1} << 32) % span);
    // For a span of 6, 2^32 % 6 is 4, so limit is 4294967292 and the four highest draws are thrown
    // away.
    std::uint64_t v;
    do v = NextU32();
    while (v >= limit);
    return static_cast<int>(static_cast<std::int64_t>(minInclusive) + static_cast<std::int64_t>(v % span));
}

// The upper 24 bits fit a float exactly, so the largest draw gives exactly 1.
float RandomSource::Value() noexcept { return static_cast<float>(NextU32() >> 8) / static_cast<float>(0xFFFFFF); }

float RandomSource::Range(float minInclusive, float maxInclusive) noexcept {
    return minInclusive + (maxInclusive - minInclusive) * Value();
}

}  // namespace engine
