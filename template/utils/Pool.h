#pragma once
// A pool of recycled elements for each runtime (kept in its engine context, so that two runtimes
// never hand each other's objects out; with no runtime, the process's), one per element type,
// reused oldest first.
//
//   GetFromPool(onMissing)   the oldest pooled element after its OnExitPool, or, when the pool is
//                            empty, the result of onMissing() (a new element, without OnExitPool)
//   SetInPool(obj)           call obj's OnEnterPool, then keep obj unless it is already pooled
//   ForceClearAll()          forget every pooled element (no callbacks, nothing destroyed)
//
// T is an IPoolObject kept by value or, for scene components, a handle to one:
//   auto obj = Pool<engine::Ref<PoolObjectMono>>::GetFromPool([&] { return CopyOfPrototype(); });
// A dead handle given to SetInPool is not pooled, and one whose target is destroyed while it waits
// is skipped by GetFromPool. A runtime's pools end with it; they are used from the main thread only.

#include <concepts>
#include <functional>
#include <utility>

#include "engine/core/EngineContext.h"
#include "template/utils/PoolElement.h"
#include "template/utils/PoolList.h"

namespace Template::Scripts::Utils {

template <PoolElement T>
class Pool {
public:
    Pool() = delete;

    template <std::invocable Factory>
        requires std::convertible_to<std::invoke_result_t<Factory&>, T>
    [[nodiscard]] static T GetFromPool(Factory&& onMissing) {
        if (std::optional<T> taken = _pool().TakeOldest()) return std::move(*taken);
        return std::invoke(onMissing);
    }

    static void SetInPool(T obj) {
        if (!IsAlivePoolElement(obj)) return;
        // Told on every call, also when obj is already pooled.
        PoolObjectOf(obj).OnEnterPool();
        _pool().Add(std::move(obj));
    }

    static void ForceClearAll() noexcept { _pool().Clear(); }

private:
    // Made on first use, so that no static initialisation order can reach it unmade.
    static PoolList<T>& _pool() {
        if (engine::EngineContext::HasCurrent()) return engine::EngineContext::Current().Own<PoolList<T>>();
        static PoolList<T> pool;
        return pool;
    }
};

}  // namespace Template::Scripts::Utils
