#pragma once
// The handle of one listener in a ListenerList (engine/core/ListenerList.h): the listener stays
// connected while its Connection lives, and is disconnected when the Connection goes out of scope.
//
//   Disconnect()   takes the listener out now (deferred to the end of a delivery under way)
//   Connected()    whether the listener is still in its list (false once the list is gone)
//   Release()      lets go of the handle: the listener stays for the rest of the list's life
//
// A Connection may outlive its list; it then does nothing. Move-only: one handle, one listener.

#include <cstdint>
#include <memory>
#include <utility>

namespace engine {

namespace detail {
// What a Connection reaches in its list: taking one listener out, and asking after it.
class ConnectionTarget {
public:
    virtual ~ConnectionTarget() = default;
    virtual void Disconnect(std::uint32_t id) noexcept = 0;
    [[nodiscard]] virtual bool Holds(std::uint32_t id) const noexcept = 0;
};
}  // namespace detail

class [[nodiscard]] Connection {
public:
    Connection() noexcept = default;
    Connection(std::weak_ptr<detail::ConnectionTarget> list, std::uint32_t id) noexcept
        : _list(std::move(list)), _id(id) {}
    ~Connection() { Disconnect(); }
    Connection(Connection&& other) noexcept : _list(std::move(other._list)), _id(other._id) { other._list.reset(); }
    Connection& operator=(Connection&& other) noexcept {
        if (this != &other) {
            Disconnect();
            _list = std::move(other._list);
            _id = other._id;
            other._list.reset();
        }
        return *this;
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void Disconnect() noexcept {
        if (const auto list = _list.lock()) list->Disconnect(_id);
        _list.reset();
    }
    [[nodiscard]] bool Connected() const noexcept {
        const auto list = _list.lock();
        return list && list->Holds(_id);
    }
    void Release() noexcept { _list.reset(); }

private:
    std::weak_ptr<detail::ConnectionTarget> _list;
    std::uint32_t _id = 0;
};

}  // namespace engine
