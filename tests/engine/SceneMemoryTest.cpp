// The memory scene objects and components come from: blocks apart from each other, aligned as the
// general heap's, reused by size once freed, from any thread, and through std::allocate_shared.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/SceneMemory.h"

using engine::AllocateSceneMemory;
using engine::FreeSceneMemory;

namespace {

bool Aligned(const void* p, std::size_t to) { return reinterpret_cast<std::uintptr_t>(p) % to == 0; }

// Blocks of every size kind (the smallest, either side of a size step, the largest pooled, and past
// it): each aligned, usable to its last byte, and no two live ones sharing a byte.
TEST(SceneMemory, LiveBlocksAreAlignedWholeAndApart) {
    const std::size_t sizes[] = {1, 15, 16, 17, 100, 256, 2047, 2048, 2049, 10000};
    std::vector<std::pair<unsigned char*, std::size_t>> live;
    for (int round = 0; round < 50; ++round)
        for (std::size_t size : sizes) {
            auto* p = static_cast<unsigned char*>(AllocateSceneMemory(size));
            ASSERT_NE(p, nullptr);
            EXPECT_TRUE(Aligned(p, alignof(std::max_align_t))) << size;
            std::memset(p, static_cast<int>(live.size() % 251), size);
            live.emplace_back(p, size);
        }
    for (std::size_t i = 0; i < live.size(); ++i) {
        const auto [p, size] = live[i];
        EXPECT_TRUE(std::all_of(p, p + size, [&](unsigned char c) { return c == i % 251; })) << "block " << i << " overwritten";
    }
    auto sorted = live;
    std::sort(sorted.begin(), sorted.end());
    for (std::size_t i = 1; i < sorted.size(); ++i)
        EXPECT_LE(sorted[i - 1].first + sorted[i - 1].second, sorted[i].first) << "blocks overlap";
    for (const auto& [p, size] : live) FreeSceneMemory(p, size);
}

TEST(SceneMemory, AFreedBlockIsHandedOutAgainForItsSize) {
    for (std::size_t size : {1u, 48u, 300u, 2048u}) {
        void* first = AllocateSceneMemory(size);
        FreeSceneMemory(first, size);
        void* again = AllocateSceneMemory(size);
        EXPECT_EQ(again, first) << size;
        FreeSceneMemory(again, size);
    }
    FreeSceneMemory(nullptr, 16);  // nothing to free
}

// Threads at once: every block stays its own thread's.
TEST(SceneMemory, ThreadsAllocatingAtOnceNeverShareABlock) {
    constexpr int kThreads = 4, kBlocks = 2000;
    std::vector<std::vector<std::uint32_t*>> blocks(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t, &mine = blocks[static_cast<std::size_t>(t)]] {
            for (int i = 0; i < kBlocks; ++i) {
                const std::size_t words = 1 + static_cast<std::size_t>(i % 40);
                auto* p = static_cast<std::uint32_t*>(AllocateSceneMemory(words * sizeof(std::uint32_t)));
                std::fill(p, p + words, static_cast<std::uint32_t>(t * kBlocks + i));
                mine.push_back(p);
                if (i % 3 == 0) {  // some go back at once, for the others to take
                    FreeSceneMemory(mine.back(), words * sizeof(std::uint32_t));
                    mine.back() = nullptr;
                }
            }
        });
    for (auto& thread : threads) thread.join();
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kBlocks; ++i) {
            std::uint32_t* p = blocks[static_cast<std::size_t>(t)][static_cast<std::size_t>(i)];
            if (!p) continue;
            const std::size_t words = 1 + static_cast<std::size_t>(i % 40);
            const auto expected = static_cast<std::uint32_t>(t * kBlocks + i);
            EXPECT_TRUE(std::all_of(p, p + words, [&](std::uint32_t w) { return w == expected; })) << t << " " << i;
            FreeSceneMemory(p, words * sizeof(std::uint32_t));
        }
}

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SCENE_MEMORY_TEST_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(SCENE_MEMORY_TEST_ASAN)
// The sanitizer still sees a read of a block after its release (the pool keeps the block, but marks it).
TEST(SceneMemoryDeathTest, AReadAfterAFreeIsReportedUnderTheAddressSanitizer) {
    EXPECT_DEATH(
        {
            auto* p = static_cast<volatile int*>(AllocateSceneMemory(sizeof(int)));
            *p = 1;
            FreeSceneMemory(const_cast<int*>(p), sizeof(int));
            [[maybe_unused]] const int read = *p;
        },
        "use-after-poison");
}
#endif

struct Counted {
    static inline int alive = 0;
    explicit Counted(int v) : value(v) { ++alive; }
    ~Counted() { --alive; }
    int value;
};
struct alignas(64) Wide {
    char bytes[64];
};

TEST(SceneMemory, SharedObjectsMadeWithTheAllocatorLiveAndGoAsUsual) {
    {
        auto a = std::allocate_shared<Counted>(engine::SceneAllocator<Counted>{}, 7);
        std::weak_ptr<Counted> seen = a;
        EXPECT_EQ(a->value, 7);
        EXPECT_EQ(Counted::alive, 1);
        a.reset();
        EXPECT_EQ(Counted::alive, 0);
        EXPECT_TRUE(seen.expired()) << "the count outlives the object while a weak reference does";
    }
    auto wide = std::allocate_shared<Wide>(engine::SceneAllocator<Wide>{});
    EXPECT_TRUE(Aligned(wide.get(), alignof(Wide))) << "a class aligned beyond the general heap keeps its alignment";
}

}  // namespace
