#pragma once
// A fixed-size array whose copies share one set of elements.
//
//   SharedArray()          an absent array (no elements, IsAbsent() true)
//   SharedArray(size)      a new array of `size` value-initialised elements
//   Size / operator[]      element access; elements can be changed through any copy
//   SameElementsAs         whether two copies share the same elements
//
// The save record hands copies of itself to the autosave thread; sharing keeps those copies cheap,
// and because an array's size never changes, an addition or removal makes a new array instead.

#include <cstddef>
#include <memory>

namespace Template::Scripts::Savable {

template <class T>
class SharedArray {
public:
    SharedArray() = default;
    explicit SharedArray(std::size_t size) : _items(new T[size]()), _size(size) {}

    [[nodiscard]] bool IsAbsent() const noexcept { return !_items; }
    [[nodiscard]] std::size_t Size() const noexcept { return _size; }
    [[nodiscard]] T& operator[](std::size_t index) const noexcept { return _items[index]; }
    [[nodiscard]] T* begin() const noexcept { return _items.get(); }
    [[nodiscard]] T* end() const noexcept { return _items.get() + _size; }
    [[nodiscard]] bool SameElementsAs(const SharedArray& other) const noexcept { return _items == other._items; }

private:
    std::shared_ptr<T[]> _items;
    std::size_t _size = 0;
};

}  // namespace Template::Scripts::Savable
