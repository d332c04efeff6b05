#pragma once
// What the pools can hold, and how they reach the IPoolObject behind an element.
//
//   PoolHandle<T>    a handle to an IPoolObject: a plain pointer, std::shared_ptr, engine::Ref, ...
//                    An empty handle (or an engine::Ref whose target was destroyed) is a dead
//                    element: the pools never call it and never hand it out.
//   PoolValue<T>     an IPoolObject kept by value, compared with ==
//   PoolElement<T>   either of the two
//   PoolTaken<T>     what a request that may find nothing returns: the handle itself (empty when
//                    nothing was found) or std::optional of a value
//
// Scene components are pooled by handle (Pool<engine::Ref<PoolObjectMono>>), since a scene can
// destroy them while they wait in a process-wide pool.

#include <concepts>
#include <optional>
#include <type_traits>

#include "template/utils/IPoolObject.h"

namespace Template::Scripts::Utils {

template <class T>
concept PoolHandle = std::default_initializable<T> && std::copyable<T> && requires(const T& handle) {
    static_cast<bool>(handle);
    { *handle } -> std::convertible_to<IPoolObject&>;
    { handle == handle } -> std::convertible_to<bool>;
};

template <class T>
concept PoolValue = !PoolHandle<T> && std::derived_from<T, IPoolObject> && std::movable<T> &&
                    std::equality_comparable<T>;

template <class T>
concept PoolElement = PoolHandle<T> || PoolValue<T>;

template <PoolElement T>
using PoolTaken = std::conditional_t<PoolHandle<T>, T, std::optional<T>>;

// False for a dead handle; a value is always alive.
template <PoolElement T>
[[nodiscard]] bool IsAlivePoolElement(const T& element) {
    if constexpr (PoolHandle<T>)
        return static_cast<bool>(element);
    else
        return true;
}

// The IPoolObject behind a live element.
template <PoolElement T>
[[nodiscard]] IPoolObject& PoolObjectOf(T& element) {
    if constexpr (PoolHandle<T>)
        return *element;
    else
        return element;
}

}  // namespace Template::Scripts::Utils
