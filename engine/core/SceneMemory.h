#pragma once
// Memory for scene objects and components. A level's characters are made together, object after
// object, and every frame's passes visit them all: blocks of memory handed out one after another
// from large chunks keep each character's object and components side by side, and the characters
// of a level in a few chunks, instead of wherever the general heap has room. On Linux the chunks
// are offered to the system as huge pages, so that a pass over thousands of characters is not a
// walk of the page tables for each one.
//
//   AllocateSceneMemory / FreeSceneMemory   one block; a freed block is kept for the next of its size
//   SceneAllocator<T>                        the allocator std::allocate_shared takes
//
// Safe from any thread. Under the address sanitizer a freed block is unusable until it is handed out
// again, so that a use after a free is still reported.

#include <cstddef>
#include <limits>
#include <memory>
#include <new>

namespace engine {

[[nodiscard]] void* AllocateSceneMemory(std::size_t bytes);
void FreeSceneMemory(void* block, std::size_t bytes) noexcept;

template <class T>
struct SceneAllocator {
    using value_type = T;
    SceneAllocator() noexcept = default;
    template <class U>
    SceneAllocator(const SceneAllocator<U>&) noexcept {}  // NOLINT: rebinding, as allocators do

    [[nodiscard]] T* allocate(std::size_t n) {
        if constexpr (alignof(T) > alignof(std::max_align_t)) {
            return std::allocator<T>{}.allocate(n);
        } else {
            if (n > std::numeric_limits<std::size_t>::max() / sizeof(T)) throw std::bad_array_new_length();
            return static_cast<T*>(AllocateSceneMemory(n * sizeof(T)));
        }
    }
    void deallocate(T* p, std::size_t n) noexcept {
        if constexpr (alignof(T) > alignof(std::max_align_t)) std::allocator<T>{}.deallocate(p, n);
        else FreeSceneMemory(p, n * sizeof(T));
    }

    template <class U>
    friend bool operator==(const SceneAllocator&, const SceneAllocator<U>&) noexcept {
        return true;
    }
};

}  // namespace engine
