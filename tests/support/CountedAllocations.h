#pragma once
// Counts every allocation of the program that includes it, from every thread: the global operator
// new and delete are replaced here, so a test program (or benchmark) includes this header in
// exactly one of its files.
//
//   test_support::AllocationCount()   operator new calls so far; take a difference around the work

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace test_support {

inline std::atomic<std::int64_t> g_allocationCount{0};

[[nodiscard]] inline std::int64_t AllocationCount() noexcept { return g_allocationCount.load(std::memory_order_relaxed); }

}  // namespace test_support

// g++ sees the replaced pair inlined and mistakes free() of operator new's memory for a mismatch.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(std::size_t size) {
    test_support::g_allocationCount.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
