#pragma once
// One list of "tell me when" callbacks, used under every such list of the engine and the framework:
// frame phase steps, frame tasks, log and trace sinks, scene-loaded listeners, the signal bus.
//
//   ListenerList<Args...>(label, report)  an empty list; `label` names its listeners in fault messages,
//                                         `report` tells of a listener's fault (default: the log)
//   Add(callback, name)                   appends a callback; returns its Connection
//   Add(receiver, &R::Method, name, watch) appends a member function of a receiver (cheaper to call
//                                         than a std::function); skipped once `watch` has expired
//   Add(&Function, name)                  appends a plain function
//   Deliver(args...)                      calls every connected listener in the order they were added
//   DeliverUntilChanged(args...)          the same, but stops after a listener that changed the list;
//                                         true when it stopped
//   DisconnectFirst(receiver, &R::Method) / DisconnectFirst(&Function)
//                                         takes out the first listener added with exactly these
//   Clear()                               disconnects every listener
//   Size() / Empty() / Names()            the connected listeners, in delivery order
//
// During a delivery the list stays put: a listener may add or disconnect listeners (itself included)
// and deliver again (nested), but a disconnected listener is not called again, not even later in the
// same pass, and a listener added during a delivery is called from the next delivery on. A listener
// that throws is contained: the fault is reported (by default logged at error level as
// `<label> "<name>" failed: <what>`), and the next listener runs.
//
// ListenerList is for one thread; SharedListenerList takes a lock in every call, for lists another
// thread delivers to (the log's sinks, reached from the autosave thread). The list must outlive its deliveries, and a
// Connection is dropped on the thread that destroys its list, or before.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Connection.h"

namespace engine {

// Reports a listener's fault: the list's label, the listener's name, the exception (null when it
// was not a std::exception). It must not throw; a throw is swallowed.
using ListenerFaultReporter = void (*)(std::string_view label, std::string_view name, const std::exception* error);
// The default: Log::Error(`<label> "<name>" failed: <what>`).
void LogListenerFault(std::string_view label, std::string_view name, const std::exception* error);
// The same line on stderr, for the lists the log itself is made of (its sinks, the trace's).
void StderrListenerFault(std::string_view label, std::string_view name, const std::exception* error);

// The lock of a list that one thread uses: none.
struct NoListenerLock {
    void lock() noexcept {}
    void unlock() noexcept {}
};

template <class Mutex, class... Args>
class BasicListenerList {
public:
    using Callback = std::function<void(Args...)>;

    explicit BasicListenerList(std::string label = "the listener", ListenerFaultReporter report = &LogListenerFault)
        : _label(std::move(label)), _report(report), _anchor(std::make_shared<Anchor>(*this)) {}
    ~BasicListenerList() = default;  // the anchor goes with the list: its connections do nothing from then on
    BasicListenerList(const BasicListenerList&) = delete;
    BasicListenerList& operator=(const BasicListenerList&) = delete;

    template <class F>
        requires std::is_constructible_v<Callback, F>
    Connection Add(F&& function, std::string name = {}) {
        Callback callback(std::forward<F>(function));
        if (!callback) throw std::invalid_argument(_label + " \"" + name + "\" is empty");
        Entry e;
        e.invoke = &CallFunction;
        e.about = std::make_unique<About>(std::move(name), std::move(callback));
        e.object = &e.about->fn;  // the heap copy stays put while the entries move
        return Append(std::move(e));
    }
    Connection Add(void (*function)(Args...), std::string name = {}) {
        if (!function) throw std::invalid_argument(_label + " \"" + name + "\" is empty");
        Entry e;
        e.invoke = &CallPlain;
        std::memcpy(e.method.data(), &function, sizeof(function));
        e.about = std::make_unique<About>(std::move(name));
        return Append(std::move(e));
    }
    template <class R>
    Connection Add(R* receiver, void (R::*method)(Args...), std::string name = {}, std::weak_ptr<const void> watch = {}) {
        static_assert(sizeof(method) <= sizeof(MethodBytes), "member function pointer too large");
        if (!receiver || !method) throw std::invalid_argument(_label + " \"" + name + "\" has no receiver");
        Entry e;
        // A watched receiver's check sits in the call itself, so the delivery loop has none.
        if (watch.expired()) {
            e.invoke = &CallMember<R>;
        } else {
            e.invoke = &CallWatchedMember<R>;
            e.watch = std::move(watch);
        }
        e.object = receiver;
        std::memcpy(e.method.data(), &method, sizeof(method));
        e.about = std::make_unique<About>(std::move(name));
        return Append(std::move(e));
    }

    template <class R>
    bool DisconnectFirst(R* receiver, void (R::*method)(Args...)) {
        MethodBytes bytes{};
        std::memcpy(bytes.data(), &method, sizeof(method));
        return DisconnectMatch(receiver, bytes);
    }
    bool DisconnectFirst(void (*function)(Args...)) {
        MethodBytes bytes{};
        std::memcpy(bytes.data(), &function, sizeof(function));
        return DisconnectMatch(nullptr, bytes);
    }

    void Deliver(const Args&... args) { (void)Run<false>(args...); }
    [[nodiscard]] bool DeliverUntilChanged(const Args&... args) { return Run<true>(args...); }

    void Clear() {
        const Lock lock(_mutex);
        ++_changes;
        _pending.clear();
        if (!_delivering) {
            _items.clear();
            return;
        }
        for (Entry& e : _items) e.invoke = &Skip;
        _dirty = true;
    }
    [[nodiscard]] std::size_t Size() const {
        const Lock lock(_mutex);
        std::size_t n = _pending.size();
        for (const Entry& e : _items) n += e.Connected() ? 1 : 0;
        return n;
    }
    [[nodiscard]] bool Empty() const { return Size() == 0; }
    [[nodiscard]] std::vector<std::string> Names() const {
        const Lock lock(_mutex);
        std::vector<std::string> out;
        for (const auto* list : {&_items, &_pending})
            for (const Entry& e : *list)
                if (e.Connected()) out.push_back(e.about->name);
        return out;
    }
    [[nodiscard]] bool Delivering() const noexcept { return _delivering; }

private:
    using MethodBytes = std::array<unsigned char, 2 * sizeof(void*)>;
    struct Entry;
    using Invoke = void (*)(const Entry&, const Args&...);

    // What only adding, disconnecting and fault reports read: kept off the delivery's path.
    struct About {
        explicit About(std::string n, Callback f = {}) : name(std::move(n)), fn(std::move(f)) {}
        std::string name;
        Callback fn;  // a std::function listener
    };
    // A delivery walks these in one contiguous array: what a call needs, and nothing else on its
    // cache line.
    struct Entry {
        Invoke invoke = nullptr;  // &Skip once disconnected
        void* object = nullptr;   // the receiver of a member function, or the std::function
        MethodBytes method{};     // the member or plain function: what DisconnectFirst compares
        std::weak_ptr<const void> watch;  // a watched receiver's owner
        std::uint32_t id = 0;
        std::unique_ptr<About> about;

        [[nodiscard]] bool Connected() const noexcept { return invoke != &Skip; }
    };

    static void Skip(const Entry&, const Args&...) {}
    static void CallFunction(const Entry& e, const Args&... args) { (*static_cast<const Callback*>(e.object))(args...); }
    static void CallPlain(const Entry& e, const Args&... args) {
        void (*f)(Args...);
        std::memcpy(&f, e.method.data(), sizeof(f));
        f(args...);
    }
    template <class R>
    static void CallMember(const Entry& e, const Args&... args) {
        void (R::*m)(Args...);
        std::memcpy(&m, e.method.data(), sizeof(m));
        (static_cast<R*>(e.object)->*m)(args...);
    }
    template <class R>
    static void CallWatchedMember(const Entry& e, const Args&... args) {
        if (!e.watch.expired()) CallMember<R>(e, args...);
    }

    // What connections hold (weakly): it goes with the list, so a connection can tell.
    class Anchor final : public detail::ConnectionTarget {
    public:
        explicit Anchor(BasicListenerList& list) noexcept : _list(list) {}
        void Disconnect(std::uint32_t id) noexcept override { _list.DisconnectId(id); }
        [[nodiscard]] bool Holds(std::uint32_t id) const noexcept override { return _list.HoldsId(id); }

    private:
        BasicListenerList& _list;
    };

    using Lock = std::lock_guard<Mutex>;

    Connection Append(Entry e) {
        const Lock lock(_mutex);
        const std::uint32_t id = e.id = _nextId++;
        ++_changes;
        if (_delivering) {
            _pending.push_back(std::move(e));
            _dirty = true;
        } else {
            _items.push_back(std::move(e));
        }
        return Connection(std::weak_ptr<detail::ConnectionTarget>(_anchor), id);
    }

    void DisconnectId(std::uint32_t id) noexcept {
        const Lock lock(_mutex);
        // Ids grow with every Add, and both lists keep the order of adding.
        const auto byId = [](const Entry& e, std::uint32_t i) { return e.id < i; };
        if (const auto it = std::lower_bound(_items.begin(), _items.end(), id, byId);
            it != _items.end() && it->id == id && it->Connected()) {
            Retire(it);
            return;
        }
        if (const auto it = std::lower_bound(_pending.begin(), _pending.end(), id, byId);
            it != _pending.end() && it->id == id) {
            _pending.erase(it);
            ++_changes;
        }
    }
    [[nodiscard]] bool HoldsId(std::uint32_t id) const noexcept {
        const Lock lock(_mutex);
        for (const auto* list : {&_items, &_pending})
            for (const Entry& e : *list)
                if (e.id == id) return e.Connected();
        return false;
    }
    bool DisconnectMatch(const void* object, const MethodBytes& method) {
        const Lock lock(_mutex);
        for (auto it = _items.begin(); it != _items.end(); ++it)
            if (it->Connected() && it->object == object && it->method == method) {
                Retire(it);
                return true;
            }
        for (auto it = _pending.begin(); it != _pending.end(); ++it)
            if (it->object == object && it->method == method) {
                _pending.erase(it);
                ++_changes;
                return true;
            }
        return false;
    }
    // Erases at once, or marks the entry and erases it once the last delivery is over.
    void Retire(typename std::vector<Entry>::iterator it) noexcept {
        ++_changes;
        if (!_delivering) {
            _items.erase(it);
            return;
        }
        it->invoke = &Skip;
        _dirty = true;
    }
    // After the last delivery: what was disconnected goes, what was added joins.
    void Settle() {
        _dirty = false;
        std::erase_if(_items, [](const Entry& e) { return !e.Connected(); });
        for (Entry& e : _pending) _items.push_back(std::move(e));
        _pending.clear();
    }
    void Fault(const Entry& e, const std::exception* error) noexcept {
        try {
            _report(_label, e.about->name, error);
        } catch (...) {
            // Out of memory while reporting: the delivery still goes on.
        }
    }

    template <bool StopOnChange>
    bool Run(const Args&... args) {
        const Lock lock(_mutex);
        // Only the outermost delivery raises and lowers the flag: a plain store of a constant, so
        // that back-to-back deliveries do not wait on each other through a counter in memory.
        const bool outermost = !_delivering;
        _delivering = true;
        const std::uint64_t changes = _changes;
        // Nothing in this loop throws (faults are caught), so the flag is kept by hand. Additions
        // wait in _pending and removals only mark their entry, so the entries stay put.
        const Entry* const end = _items.data() + _items.size();
        bool stopped = false;
        for (const Entry* next = _items.data(); next != end; ++next) {
            const Entry& e = *next;
            // A disconnected entry calls Skip, a watched one whose receiver is gone returns at once:
            // no test here.
            try {
                e.invoke(e, args...);
            } catch (const std::exception& error) {
                Fault(e, &error);
            } catch (...) {
                Fault(e, nullptr);
            }
            if constexpr (StopOnChange) {
                if (_changes != changes) [[unlikely]] {
                    stopped = true;
                    break;
                }
            }
        }
        if (outermost) {
            _delivering = false;
            if (_dirty) [[unlikely]]
                Settle();
        }
        return stopped;
    }

    std::vector<Entry> _items;    // delivery order; entries stay put while a delivery runs
    std::vector<Entry> _pending;  // added during a delivery, joining after it
    std::uint64_t _changes = 0;
    bool _delivering = false;  // a delivery is under way (nested ones inside it included)
    bool _dirty = false;
    std::uint32_t _nextId = 1;
    std::string _label;
    ListenerFaultReporter _report;
    [[no_unique_address]] mutable Mutex _mutex;
    std::shared_ptr<Anchor> _anchor;
};

// A list that one thread uses.
template <class... Args>
using ListenerList = BasicListenerList<NoListenerLock, Args...>;
// A list that several threads use: every call takes the lock (re-entrant, so a listener may still
// use its own list).
template <class... Args>
using SharedListenerList = BasicListenerList<std::recursive_mutex, Args...>;

}  // namespace engine
