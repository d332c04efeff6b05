#pragma once
// Asks the processor for memory a loop will read a few turns later: the per-frame passes over
// characters walk pointers to objects that lie all over the heap, and a miss each turn is what
// such a pass costs once the characters no longer fit the caches. A hint only: it changes no
// result, and an address that is no longer valid is harmless.

namespace engine {

inline void Prefetch(const void* address) noexcept {
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(address);
#else
    (void)address;
#endif
}

// The `lines` cache lines from `address` on.
inline void PrefetchLines(const void* address, int lines) noexcept {
    const char* p = static_cast<const char*>(address);
    for (int i = 0; i < lines; ++i) Prefetch(p + 64 * i);
}

// An object made together with its reference count (std::make_shared, as components and scene
// objects are): the count lies just before it, and a weak reference's check reads it first.
// Nothing for nullptr.
inline void PrefetchShared(const void* object, int lines) noexcept {
    if (!object) return;
    Prefetch(static_cast<const char*>(object) - 16);
    PrefetchLines(object, lines);
}

}  // namespace engine
