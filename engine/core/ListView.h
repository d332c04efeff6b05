#pragma once
// A read-only view of a list of objects that the engine owns (a scene's roots, an object's children
// or components), handed out as plain pointers: ownership stays inside the core, and whoever keeps
// one beyond the moment keeps a Ref (RefTo(pointer)), which reads as empty once it is destroyed.
//
//   size / empty / operator[] / front / back / begin / end   as for a vector of pointers
//
// The view reads the list as it is now: it changes when the list does.

#include <cstddef>
#include <iterator>
#include <memory>
#include <vector>

namespace engine {

template <class T>
class ListView {
public:
    using List = std::vector<std::shared_ptr<T>>;

    class Iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = T*;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = T*;

        Iterator() = default;
        explicit Iterator(typename List::const_iterator at) : _at(at) {}
        T* operator*() const noexcept { return _at->get(); }
        T* operator[](difference_type n) const noexcept { return _at[n].get(); }
        Iterator& operator++() noexcept { ++_at; return *this; }
        Iterator operator++(int) noexcept { return Iterator(_at++); }
        Iterator& operator--() noexcept { --_at; return *this; }
        Iterator operator--(int) noexcept { return Iterator(_at--); }
        Iterator& operator+=(difference_type n) noexcept { _at += n; return *this; }
        Iterator& operator-=(difference_type n) noexcept { _at -= n; return *this; }
        friend Iterator operator+(Iterator i, difference_type n) noexcept { return i += n; }
        friend Iterator operator+(difference_type n, Iterator i) noexcept { return i += n; }
        friend Iterator operator-(Iterator i, difference_type n) noexcept { return i -= n; }
        friend difference_type operator-(const Iterator& a, const Iterator& b) noexcept { return a._at - b._at; }
        friend bool operator==(const Iterator&, const Iterator&) = default;
        friend auto operator<=>(const Iterator&, const Iterator&) = default;

    private:
        typename List::const_iterator _at{};
    };

    explicit ListView(const List& list) noexcept : _list(&list) {}

    [[nodiscard]] std::size_t size() const noexcept { return _list->size(); }
    [[nodiscard]] bool empty() const noexcept { return _list->empty(); }
    [[nodiscard]] T* operator[](std::size_t i) const noexcept { return (*_list)[i].get(); }
    [[nodiscard]] T* front() const noexcept { return _list->front().get(); }
    [[nodiscard]] T* back() const noexcept { return _list->back().get(); }
    [[nodiscard]] Iterator begin() const noexcept { return Iterator(_list->cbegin()); }
    [[nodiscard]] Iterator end() const noexcept { return Iterator(_list->cend()); }

private:
    const List* _list;
};

}  // namespace engine
