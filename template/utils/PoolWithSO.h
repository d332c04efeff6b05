#pragma once
// A pool of recycled elements kept apart by key for each runtime (kept in its engine context; with
// no runtime, the process's), one per pair of key type and element type. Keys are objects compared by identity (the same object, never an equal one); the pool holds
// a shared_ptr to each key it has seen, so a key's address cannot be reused by another object while
// its bucket exists.
//
//   GetFromPool(id, onMissing)  the oldest element pooled under id, after its OnExitPool; when there
//                               is none, onMissing() is called once and is expected to pool a new
//                               element under id with SetInPool; if it pools nothing there, the
//                               result is empty (an empty handle, or std::nullopt for values)
//   SetInPool(id, obj)          call obj's OnEnterPool, then keep obj in id's bucket unless it is
//                               already there (the first use of a key makes its bucket)
//   ForceClearAll()             forget every bucket (no callbacks, nothing destroyed)
//
// T follows the same rules as in Pool<T> (see PoolElement.h). Main thread only.

#include <concepts>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/core/EngineContext.h"
#include "template/utils/PoolElement.h"
#include "template/utils/PoolList.h"

namespace Template::Scripts::Utils {

template <class Q, PoolElement T>
    requires std::is_object_v<Q>
class PoolWithSO {
public:
    using Key = std::shared_ptr<Q>;

    // One key's bucket: its elements, oldest first.
    struct PoolObj {
        Key Id;
        PoolList<T> List;
    };

    PoolWithSO() = delete;

    template <std::invocable Callback>
    [[nodiscard]] static PoolTaken<T> GetFromPool(const Key& id, Callback&& onMissing) {
        if (std::optional<T> taken = TakeOldest(id)) return Taken(std::move(taken));
        std::invoke(onMissing);
        return Taken(TakeOldest(id));
    }

    static void SetInPool(const Key& id, T obj) {
        if (!IsAlivePoolElement(obj)) return;
        // Told on every call, also when obj is already pooled.
        PoolObjectOf(obj).OnEnterPool();
        if (PoolObj* bucket = Find(id)) {
            bucket->List.Add(std::move(obj));
            return;
        }
        PoolObj& made = _pool().emplace_back(PoolObj{id, {}});
        made.List.Add(std::move(obj));
    }

    static void ForceClearAll() noexcept { _pool().clear(); }

private:
    [[nodiscard]] static PoolObj* Find(const Key& id) {
        for (PoolObj& bucket : _pool())
            if (bucket.Id.get() == id.get()) return &bucket;
        return nullptr;
    }

    [[nodiscard]] static std::optional<T> TakeOldest(const Key& id) {
        PoolObj* bucket = Find(id);
        return bucket ? bucket->List.TakeOldest() : std::nullopt;
    }

    [[nodiscard]] static PoolTaken<T> Taken(std::optional<T> taken) {
        if constexpr (PoolHandle<T>)
            return taken ? std::move(*taken) : T{};
        else
            return taken;
    }

    // Buckets in the order their keys were first used; made on first use.
    static std::vector<PoolObj>& _pool() {
        if (engine::EngineContext::HasCurrent()) return engine::EngineContext::Current().Own<std::vector<PoolObj>>();
        static std::vector<PoolObj> pool;
        return pool;
    }
};

}  // namespace Template::Scripts::Utils
