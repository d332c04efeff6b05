#pragma once
// The signal bus: one per scene, made by the composition root. A signal is a value record whose
// type is the subscription key; Fire delivers a copy to every callback subscribed for that type,
// in subscription order, before it returns.
//
//   Sub<T>(receiver, &R::Method) / Sub<T>(callback)     append a listener (duplicates allowed)
//   UnSub<T>(receiver, &R::Method) / UnSub<T>(callback) remove the first matching listener
//   Fire<T>(data)                                       deliver to T's listeners
//   Clear() / Dispose()                                 drop every list (a delivery under way stops)
//   HasList<T>() / ListenerCount<T>()                   what the map holds, for tests and tools
//
// A listener that throws is contained: its trace is logged at error level and the next listener
// runs. Listeners bound to a receiver are skipped once the receiver is destroyed. Subscribing or
// unsubscribing type T from inside a delivery of T stops that delivery and raises SignalBusError
// to the firer (the change itself takes effect once the delivery is over).
//
// Every signal is traced with its record's name and, when the record describes its fields with a
// static `const engine::ClassDesc& Desc()` (ClassDesc::Record, engine/core/ClassDesc.h), their values.

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Trace.h"

namespace engine {
class ClassDesc;
}

namespace Template::Scripts::Signal {

class SignalBusError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

template <class T>
concept DescribedRecord = requires {
    { T::Desc() } -> std::same_as<const engine::ClassDesc&>;
};

namespace detail {
std::size_t NextSignalTypeIndex() noexcept;
template <class T>
std::size_t SignalTypeIndex() noexcept {
    static const std::size_t index = NextSignalTypeIndex();
    return index;
}
// Plain name of a record type, without namespaces: the name the trace shows.
std::string RecordName(const std::type_info& type);
// Traces a record: its fields through `desc` (none when null).
void TraceSignal(const std::type_info& type, const engine::ClassDesc* desc, const void* record);
void LogListenerFailure(const std::string& recordName, const std::string& where);
[[noreturn]] void ThrowListChanged(const std::string& recordName);
}  // namespace detail

class SignalBus final : public engine::Object {
public:
    SignalBus() = default;
    ~SignalBus() override = default;

    template <class T, class R>
    SignalBus& Sub(R* receiver, void (R::*method)(T), const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
        GetList<T>().Add(MakeListener<T>(receiver, method, file, line));
        return *this;
    }
    template <class T, class R>
    SignalBus& Sub(const engine::Ref<R>& receiver, void (R::*method)(T), const char* file = __builtin_FILE(),
                   int line = __builtin_LINE()) {
        return Sub<T>(receiver.Get(), method, file, line);
    }
    // A free callback has no receiver; it is identified by the std::function's target for UnSub
    // only when it is a plain function pointer.
    template <class T>
    SignalBus& Sub(std::function<void(T)> callback, const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
        Listener<T> l;
        l.call = std::move(callback);
        l.where = std::string(file) + ":" + std::to_string(line);
        if (auto* fp = l.call.template target<void (*)(T)>()) std::memcpy(l.method.data(), fp, sizeof(*fp));
        GetList<T>().Add(std::move(l));
        return *this;
    }

    template <class T, class R>
    SignalBus& UnSub(R* receiver, void (R::*method)(T)) {
        GetList<T>().Remove(MakeListener<T>(receiver, method, "", 0));
        return *this;
    }
    template <class T, class R>
    SignalBus& UnSub(const engine::Ref<R>& receiver, void (R::*method)(T)) {
        return UnSub<T>(receiver.Get(), method);
    }
    template <class T>
    SignalBus& UnSub(void (*callback)(T)) {
        Listener<T> l;
        std::memcpy(l.method.data(), &callback, sizeof(callback));
        GetList<T>().Remove(l);
        return *this;
    }

    template <class T>
    SignalBus& Fire(T data) {
        List<T>& list = GetList<T>();
        if (engine::Trace::Enabled()) [[unlikely]] {
            const engine::ClassDesc* desc = nullptr;
            if constexpr (DescribedRecord<T>) desc = &T::Desc();
            detail::TraceSignal(typeid(T), desc, &data);
        }
        list.Deliver(data);
        return *this;
    }

    // From inside a listener too: the delivery under way stops after that listener, and the lists
    // it walks live on (retired) until no delivery is on them.
    void Clear() {
        FreeRetired();
        for (auto& list : _dictionary)
            if (list && list->Retire()) _retired.push_back(std::move(list));
        _dictionary.clear();
    }
    void Dispose() { Clear(); }

    template <class T>
    [[nodiscard]] bool HasList() const noexcept {
        const std::size_t i = detail::SignalTypeIndex<T>();
        return i < _dictionary.size() && _dictionary[i] != nullptr;
    }
    template <class T>
    [[nodiscard]] std::size_t ListenerCount() const noexcept {
        return HasList<T>() ? static_cast<const List<T>&>(*_dictionary[detail::SignalTypeIndex<T>()]).Size() : 0;
    }

private:
    using MethodBytes = std::array<unsigned char, 2 * sizeof(void*)>;

    template <class T>
    struct Listener {
        std::function<void(T)> call;
        std::weak_ptr<engine::Object> receiver;
        const void* receiverKey = nullptr;
        bool bound = false;  // made with a receiver, which must still live
        MethodBytes method{};
        std::string where;   // where it was subscribed, for the failure trace

        [[nodiscard]] bool SameAs(const Listener& o) const {
            return receiverKey == o.receiverKey && method == o.method && bound == o.bound;
        }
    };

    struct ListBase {
        virtual ~ListBase() = default;
        // Stops its deliveries after their current listener; true while one is still on the list,
        // which must then outlive it.
        virtual bool Retire() noexcept = 0;
        [[nodiscard]] virtual bool Delivering() const noexcept = 0;
    };

    template <class T>
    class List final : public ListBase {
    public:
        void Add(Listener<T> l) {
            if (_delivering > 0) {
                _pending.push_back({true, std::move(l)});
                ++_version;
                return;
            }
            _items.push_back(std::move(l));
        }
        void Remove(const Listener<T>& l) {
            if (_delivering > 0) {
                _pending.push_back({false, l});
                ++_version;
                return;
            }
            for (auto it = _items.begin(); it != _items.end(); ++it)
                if (it->SameAs(l)) {
                    _items.erase(it);
                    return;
                }
        }
        [[nodiscard]] std::size_t Size() const noexcept { return _items.size(); }
        bool Retire() noexcept override {
            _retired = true;
            ++_version;  // seen by every delivery on the list after its current listener
            return _delivering > 0;
        }
        [[nodiscard]] bool Delivering() const noexcept override { return _delivering > 0; }

        void Deliver(const T& data) {
            const std::uint64_t version = _version;
            ++_delivering;
            // Changes during the delivery are held back (ApplyPending), so the list stays put.
            Listener<T>* const items = _items.data();
            const std::size_t count = _items.size();
            for (std::size_t i = 0; i < count; ++i) {
                Listener<T>& l = items[i];
                if (l.call && (!l.bound || !l.receiver.expired())) {
                    try {
                        l.call(data);
                    } catch (...) {
                        try {
                            detail::LogListenerFailure(detail::RecordName(typeid(T)), l.where);
                        } catch (...) {
                            // Out of memory while reporting: the delivery still goes on.
                        }
                    }
                }
                if (_version != version) [[unlikely]] {
                    EndDelivery();
                    if (_retired) return;  // the bus was cleared: nothing more is delivered
                    detail::ThrowListChanged(detail::RecordName(typeid(T)));
                }
            }
            EndDelivery();
        }

    private:
        // Nothing in the loop above can throw but the list-changed error, so the count of running
        // deliveries is kept by hand rather than by a guard object.
        void EndDelivery() {
            if (--_delivering == 0 && !_pending.empty()) ApplyPending();
        }
        void ApplyPending() {
            auto pending = std::move(_pending);
            _pending.clear();
            for (auto& [add, l] : pending) {
                if (add)
                    _items.push_back(std::move(l));
                else
                    Remove(l);
            }
        }

        std::vector<Listener<T>> _items;
        std::vector<std::pair<bool, Listener<T>>> _pending;
        std::uint64_t _version = 0;
        int _delivering = 0;
        bool _retired = false;  // dropped by Clear while a delivery was on it
    };

    // Lists dropped by Clear during their own delivery, freed once no delivery is on them.
    void FreeRetired() noexcept {
        std::erase_if(_retired, [](const std::unique_ptr<ListBase>& list) { return !list->Delivering(); });
    }

    template <class T, class R>
    static Listener<T> MakeListener(R* receiver, void (R::*method)(T), const char* file, int line) {
        static_assert(sizeof(method) <= sizeof(MethodBytes), "member function pointer too large");
        Listener<T> l;
        l.receiverKey = receiver;
        std::memcpy(l.method.data(), &method, sizeof(method));
        if (receiver) {
            l.bound = true;
            if constexpr (std::is_base_of_v<engine::Object, R>) {
                if (!receiver->weak_from_this().expired()) l.receiver = receiver->weak_from_this();
                else l.bound = false;  // not owned by a shared_ptr: nothing to watch
            } else {
                l.bound = false;
            }
            l.call = [receiver, method](T data) { (receiver->*method)(std::move(data)); };
            l.where = engine::ReadableTypeName(typeid(R)) + " (subscribed at " + file + ":" + std::to_string(line) + ")";
        }
        return l;
    }

    template <class T>
    List<T>& GetList() {
        const std::size_t i = detail::SignalTypeIndex<T>();
        if (i < _dictionary.size())
            if (ListBase* list = _dictionary[i].get()) [[likely]]
                return static_cast<List<T>&>(*list);
        return MakeList<T>(i);
    }
    // The first use of a type on this bus, kept out of the delivery path.
    template <class T>
    [[gnu::noinline]] List<T>& MakeList(std::size_t i) {
        FreeRetired();
        if (i >= _dictionary.size()) _dictionary.resize(i + 1);
        _dictionary[i] = std::make_unique<List<T>>();
        return static_cast<List<T>&>(*_dictionary[i]);
    }

    // Indexed by a per-process number given to each record type on its first use.
    std::vector<std::unique_ptr<ListBase>> _dictionary;
    std::vector<std::unique_ptr<ListBase>> _retired;
};

}  // namespace Template::Scripts::Signal
