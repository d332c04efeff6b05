// The random source: reproducible, in range, and mapped the same way on every platform.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <set>

#include "engine/core/Random.h"
#include "engine/runtime/Runtime.h"

using engine::RandomSource;
using ::testing::ElementsAre;

namespace engine_test {
namespace {

TEST(RandomSource, TheSameSeedGivesTheSameSequence) {
    RandomSource a(99), b(99), c(100);
    bool differs = false;
    for (int i = 0; i < 1000; ++i) {
        const auto x = a.NextU32();
        EXPECT_EQ(x, b.NextU32());
        // Once a difference is found, the short circuit stops drawing from c; a and b still
        // advance together for all 1000 values.
        differs = differs || x != c.NextU32();
    }
    EXPECT_TRUE(differs) << "another seed, another sequence";
    // By now a has drawn 1000 values, so it matches a new source only if seeding replaces its
    // whole state.
    a.Seed(99);
    RandomSource fresh(99);
    EXPECT_EQ(a.NextU32(), fresh.NextU32()) << "reseeding starts over";
}

// Values of the published xoshiro128** on a SplitMix64-expanded seed, and of the rejection mapping
// to ranges, worked out apart from this code: a change of generator or mapping changes every run.
TEST(RandomSource, ThePinnedValuesOfTheGeneratorAndItsMapping) {
    RandomSource one(1);
    EXPECT_THAT((std::vector<std::uint32_t>{one.NextU32(), one.NextU32(), one.NextU32(), one.NextU32()}),
                ElementsAre(1695105466u, 1423115009u, 634581793u, 1068227753u));
    RandomSource digits(42);
    std::vector<int> d;
    for (int i = 0; i < 8; ++i) d.push_back(digits.Range(0, 10));
    EXPECT_THAT(d, ElementsAre(4, 8, 5, 0, 3, 2, 1, 1));
    RandomSource signedRange(7);
    std::vector<int> s;
    // Ten values are possible, -5 to 4, and the pinned run contains both ends.
    for (int i = 0; i < 6; ++i) s.push_back(signedRange.Range(-5, 5));
    EXPECT_THAT(s, ElementsAre(4, -1, -3, -5, 1, -4));
    RandomSource unit(3);
    EXPECT_FLOAT_EQ(unit.Value(), 0.47396925f);
    EXPECT_FLOAT_EQ(unit.Value(), 0.73413490f);
}

TEST(RandomSource, IntegerRangesAreHalfOpen) {
    RandomSource r(5);
    std::set<int> seen;
    // With five possible values, 10000 draws average 2000 each, and the fixed seed makes the
    // outcome repeatable.
    for (int i = 0; i < 10000; ++i) {
        const int v = r.Range(-2, 3);
        EXPECT_GE(v, -2);
        EXPECT_LT(v, 3);
        seen.insert(v);
    }
    EXPECT_EQ(seen, (std::set<int>{-2, -1, 0, 1, 2})) << "every value of the range shows up";
    for (int i = 0; i < 100; ++i) EXPECT_EQ(r.Range(3, 4), 3);
    // This range is 2^32 - 1 wide, which does not fit in an int, so a signed subtraction of the
    // bounds would overflow.
    for (int i = 0; i < 1000; ++i) EXPECT_NE(r.Range(INT_MIN, INT_MAX), INT_MAX);
}

TEST(RandomSource, AnEmptyOrReversedRangeGivesItsMinimumAndDrawsNothing) {
    RandomSource r(8), twin(8);
    EXPECT_EQ(r.Range(5, 5), 5);
    EXPECT_EQ(r.Range(7, 3), 7);
    // The twin has drawn nothing, so equal values mean that neither call above advanced r.
    EXPECT_EQ(r.NextU32(), twin.NextU32());
}

TEST(RandomSource, FloatRangesStayWithinTheirBounds) {
    RandomSource r(11);
    for (int i = 0; i < 10000; ++i) {
        const float v = r.Value();
        EXPECT_GE(v, 0.0f);
        // Unlike the integer ranges, the upper bound itself is accepted here.
        EXPECT_LE(v, 1.0f);
        const float w = r.Range(2.0f, 3.0f);
        EXPECT_GE(w, 2.0f);
        EXPECT_LE(w, 3.0f);
    }
}

TEST(RandomSource, TheRuntimeSourceIsSeededFromItsOptions) {
    engine::RuntimeOptions options;
    options.seed = 42;
    engine::Runtime rt(std::move(options));
    // 4 and 8 are the first two values pinned above for seed 42 and the same range, so this also
    // shows that nothing drew from the source while the runtime was built.
    EXPECT_EQ(engine::Random::Range(0, 10), 4);
    EXPECT_EQ(engine::Random::Range(0, 10), 8);
}

}  // namespace
}  // namespace engine_test
