#pragma once
// The signal bus: one per scene, made by the composition root. A signal is a value record whose
// type is the subscription key; Fire delivers a copy to every callback subscribed for that type,
// in subscription order, before it returns.
//
//   Sub<T>(receiver, &R::Method) / Sub<T>(callback)     append a listener (duplicates allowed)
//   Connect<T>(receiver, &R::Method) / Connect<T>(cb)   the same, taken out when the Connection goes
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
// Each record type's listeners are an engine::ListenerList (engine/core/ListenerList.h).
//
// Every signal is traced with its record's name and, when the record describes its fields with a
// static `const engine::ClassDesc& Desc()` (ClassDesc::Record, engine/core/ClassDesc.h), their values.

#include <array>
#include <atomic>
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

#include "engine/core/Connection.h"
#include "engine/core/ListenerList.h"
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
inline constexpr std::size_t kNoSignalTypeIndex = ~std::size_t{0};
// Gives `slot` the next free number unless another thread was first; returns the slot's number.
std::size_t AssignSignalTypeIndex(std::atomic<std::size_t>& slot) noexcept;
template <class T>
struct SignalTypeSlot {
    // Constant-initialised, so reading it needs no guard on the delivery path.
    static inline std::atomic<std::size_t> index{kNoSignalTypeIndex};
};
template <class T>
std::size_t SignalTypeIndex() noexcept {
    const std::size_t index = SignalTypeSlot<T>::index.load(std::memory_order_relaxed);
    if (index != kNoSignalTypeIndex) [[likely]]
        return index;
    return AssignSignalTypeIndex(SignalTypeSlot<T>::index);
}
// Plain name of a record type, without namespaces: the name the trace shows.
std::string RecordName(const std::type_info& type);
// Traces a record: its fields through `desc` (none when null).
void TraceSignal(const std::type_info& type, const engine::ClassDesc* desc, const void* record);
// Reports a listener's failure as a stack trace alone: where it was subscribed, then the bus.
void LogListenerFailure(std::string_view recordName, std::string_view where, const std::exception* error);
[[noreturn]] void ThrowListChanged(const std::string& recordName);
}  // namespace detail

class SignalBus final : public engine::Object {
public:
    SignalBus() = default;
    ~SignalBus() override = default;

    template <class T, class R>
    SignalBus& Sub(R* receiver, void (R::*method)(T), const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
        Connect<T>(receiver, method, file, line).Release();
        return *this;
    }
    template <class T, class R>
    SignalBus& Sub(const engine::Ref<R>& receiver, void (R::*method)(T), const char* file = __builtin_FILE(),
                   int line = __builtin_LINE()) {
        return Sub<T>(receiver.Get(), method, file, line);
    }
    // A free callback has no receiver; UnSub finds it again only when it is a plain function.
    template <class T>
    SignalBus& Sub(std::function<void(T)> callback, const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
        Connect<T>(std::move(callback), file, line).Release();
        return *this;
    }

    // Sub with a handle: the listener is taken out when the Connection goes out of scope.
    template <class T, class R>
    [[nodiscard]] engine::Connection Connect(R* receiver, void (R::*method)(T), const char* file = __builtin_FILE(),
                                             int line = __builtin_LINE()) {
        List<T>& list = GetList<T>();
        if (!receiver) return {};  // nothing to call, as a listener without a receiver is skipped
        std::weak_ptr<const void> watch;
        if constexpr (std::is_base_of_v<engine::Object, R>) watch = receiver->weak_from_this();
        return list.listeners.Add(
            receiver, method,
            engine::ReadableTypeName(typeid(R)) + " (subscribed at " + file + ":" + std::to_string(line) + ")",
            std::move(watch));
    }
    template <class T>
    [[nodiscard]] engine::Connection Connect(std::function<void(T)> callback, const char* file = __builtin_FILE(),
                                             int line = __builtin_LINE()) {
        List<T>& list = GetList<T>();
        if (!callback) return {};  // nothing to call, as an empty listener is skipped
        std::string where = std::string(file) + ":" + std::to_string(line);
        if (auto* const function = callback.template target<void (*)(T)>())
            if (*function) return list.listeners.Add(*function, std::move(where));
        return list.listeners.Add(std::move(callback), std::move(where));
    }

    template <class T, class R>
    SignalBus& UnSub(R* receiver, void (R::*method)(T)) {
        (void)GetList<T>().listeners.DisconnectFirst(receiver, method);
        return *this;
    }
    template <class T, class R>
    SignalBus& UnSub(const engine::Ref<R>& receiver, void (R::*method)(T)) {
        return UnSub<T>(receiver.Get(), method);
    }
    template <class T>
    SignalBus& UnSub(void (*callback)(T)) {
        (void)GetList<T>().listeners.DisconnectFirst(callback);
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
        if (list.listeners.DeliverUntilChanged(data)) [[unlikely]] {
            if (!list.retired) detail::ThrowListChanged(detail::RecordName(typeid(T)));
        }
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
    [[nodiscard]] std::size_t ListenerCount() const {
        return HasList<T>() ? static_cast<const List<T>&>(*_dictionary[detail::SignalTypeIndex<T>()]).listeners.Size() : 0;
    }

private:
    struct ListBase {
        virtual ~ListBase() = default;
        // Stops its deliveries after their current listener; true while one is still on the list,
        // which must then outlive it.
        virtual bool Retire() = 0;
        [[nodiscard]] virtual bool Delivering() const noexcept = 0;
    };

    // One record type's listeners. A change of them during their own delivery stops it (Fire).
    template <class T>
    struct List final : ListBase {
        engine::ListenerList<T> listeners{detail::RecordName(typeid(T)), &detail::LogListenerFailure};
        bool retired = false;  // dropped by Clear while a delivery was on it

        bool Retire() override {
            retired = true;
            listeners.Clear();
            return listeners.Delivering();
        }
        [[nodiscard]] bool Delivering() const noexcept override { return listeners.Delivering(); }
    };

    // Lists dropped by Clear during their own delivery, freed once no delivery is on them.
    void FreeRetired() noexcept {
        std::erase_if(_retired, [](const std::unique_ptr<ListBase>& list) { return !list->Delivering(); });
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
