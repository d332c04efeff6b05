#pragma once
// One first-in, first-out list of pooled elements: the list behind Pool<T> and behind each key's
// bucket of PoolWithSO<Q,T>.
//
//   TakeOldest()   remove the oldest live element, call its OnExitPool, return it (nothing if none)
//   Add(element)   append an element unless it is already in the list (no callback)
//   Contains(e)    whether the list holds the element
//   Clear()        forget every element, without callbacks
//
// Dead handles that reach the front are dropped on the way: their targets are gone, so there is
// nothing to call and nothing to hand out.

#include <algorithm>
#include <deque>
#include <optional>
#include <utility>

#include "template/utils/PoolElement.h"

namespace Template::Scripts::Utils {

template <PoolElement T>
class PoolList {
public:
    [[nodiscard]] std::optional<T> TakeOldest() {
        while (!_items.empty()) {
            std::optional<T> taken(std::move(_items.front()));
            _items.pop_front();
            if (!IsAlivePoolElement(*taken)) continue;
            // The callback may use the pools again (even clear them): nothing of this list is
            // touched once it runs.
            PoolObjectOf(*taken).OnExitPool();
            return taken;
        }
        return std::nullopt;
    }

    void Add(T element) {
        if (!Contains(element)) _items.push_back(std::move(element));
    }

    [[nodiscard]] bool Contains(const T& element) const {
        return std::find(_items.begin(), _items.end(), element) != _items.end();
    }

    void Clear() noexcept { _items.clear(); }

private:
    std::deque<T> _items;
};

}  // namespace Template::Scripts::Utils
