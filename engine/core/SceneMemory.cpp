#include "engine/core/SceneMemory.h"

#include <array>
#include <cstdlib>
#include <mutex>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/mman.h>
#endif

// Under the address sanitizer a block is marked unusable from its release to its reuse (and the
// chunks' unused rest too), so that a use after a free is still reported.
#if defined(__SANITIZE_ADDRESS__)
#define CROWD_SCENE_MEMORY_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CROWD_SCENE_MEMORY_ASAN 1
#endif
#endif
#ifdef CROWD_SCENE_MEMORY_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace engine {

namespace {

#ifdef CROWD_SCENE_MEMORY_ASAN
void Unusable(void* block, std::size_t bytes) noexcept { ASAN_POISON_MEMORY_REGION(block, bytes); }
void Usable(void* block, std::size_t bytes) noexcept { ASAN_UNPOISON_MEMORY_REGION(block, bytes); }
#else
void Unusable(void*, std::size_t) noexcept {}
void Usable(void*, std::size_t) noexcept {}
#endif

constexpr std::size_t kGrain = alignof(std::max_align_t);  // every block is aligned as operator new's are
constexpr std::size_t kLargest = 2048;                      // larger blocks come from the general heap
constexpr std::size_t kChunk = std::size_t{2} << 20;        // a huge page

struct Pool {
    std::mutex mutex;
    std::array<void*, kLargest / kGrain + 1> free{};  // by size class: freed blocks, each holding the next
    char* next = nullptr;                             // the unused rest of the newest chunk
    char* end = nullptr;
};

// Never destroyed: objects may still be freed while the program ends.
Pool& ThePool() {
    static Pool* const pool = new Pool;
    return *pool;
}

char* NewChunk() {
    void* chunk = std::aligned_alloc(kChunk, kChunk);
    if (!chunk) throw std::bad_alloc();
#if defined(__linux__) && !defined(__EMSCRIPTEN__) && defined(MADV_HUGEPAGE)
    (void)madvise(chunk, kChunk, MADV_HUGEPAGE);  // a hint: refused, the chunk works as it is
#endif
    Unusable(chunk, kChunk);
    return static_cast<char*>(chunk);
}

[[nodiscard]] std::size_t ClassOf(std::size_t bytes) noexcept { return (bytes + kGrain - 1) / kGrain; }

}  // namespace

void* AllocateSceneMemory(std::size_t bytes) {
    if (bytes == 0) bytes = 1;
    if (bytes > kLargest) return ::operator new(bytes);
    const std::size_t cls = ClassOf(bytes);
    const std::size_t size = cls * kGrain;
    Pool& pool = ThePool();
    const std::lock_guard<std::mutex> lock(pool.mutex);
    if (void* block = pool.free[cls]) {
        Usable(block, size);
        pool.free[cls] = *static_cast<void**>(block);
        return block;
    }
    if (static_cast<std::size_t>(pool.end - pool.next) < size) {
        // The old chunk's rest (smaller than the largest block) is left unused.
        pool.next = NewChunk();
        pool.end = pool.next + kChunk;
    }
    void* block = pool.next;
    pool.next += size;
    Usable(block, size);
    return block;
}

void FreeSceneMemory(void* block, std::size_t bytes) noexcept {
    if (!block) return;
    if (bytes == 0) bytes = 1;
    if (bytes > kLargest) {
        ::operator delete(block);
        return;
    }
    Pool& pool = ThePool();
    const std::lock_guard<std::mutex> lock(pool.mutex);
    const std::size_t cls = ClassOf(bytes);
    *static_cast<void**>(block) = pool.free[cls];
    pool.free[cls] = block;
    Unusable(block, cls * kGrain);
}

}  // namespace engine
