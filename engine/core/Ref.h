#pragma once
// Weak references to scene objects, components and other engine-owned objects.
//
//   Object          base of everything a Ref can name (scene objects, components, signal buses)
//   Ref<T>          a weak reference: reads as empty once its target is destroyed, and throws
//                   MissingReference instead of dereferencing a destroyed target
//   RefTo(ptr)      the Ref of an object that is alive, from a plain pointer to it
//
// Refs never own. Ownership stays with the scene (objects, components) or with the owner that made
// the object (the composition root owns its bus).

#include <compare>
#include <concepts>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>

namespace engine {

class Object : public std::enable_shared_from_this<Object> {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;
};

// Thrown by dereferencing an empty or destroyed reference.
class MissingReference : public std::runtime_error {
public:
    explicit MissingReference(const std::string& typeName)
        : std::runtime_error("missing reference: the " + typeName + " it named was destroyed or never set") {}
};

[[nodiscard]] std::string ReadableTypeName(const std::type_info& type);

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}  // NOLINT: implicit, reads like a null pointer
    Ref(const std::shared_ptr<T>& target) : _weak(target), _raw(target.get()) {}  // NOLINT
    template <class U>
        requires std::convertible_to<U*, T*>
    Ref(const Ref<U>& other) : Ref(std::shared_ptr<T>(other.Lock())) {}  // NOLINT

    // The target, or nullptr once it is destroyed.
    [[nodiscard]] T* Get() const noexcept { return _weak.expired() ? nullptr : _raw; }
    [[nodiscard]] std::shared_ptr<T> Lock() const noexcept { return _weak.lock(); }
    [[nodiscard]] explicit operator bool() const noexcept { return Get() != nullptr; }
    // Where the target lies (or lay), without asking whether it lives: for a prefetch, never to be
    // read through.
    [[nodiscard]] const void* Address() const noexcept { return _raw; }

    T* operator->() const { return &Checked(); }
    T& operator*() const { return Checked(); }

    void Reset() noexcept { *this = Ref(); }

    // The same target seen as another type, or empty when it is not one.
    template <class U>
    [[nodiscard]] Ref<U> As() const {
        return Ref<U>(std::dynamic_pointer_cast<U>(Lock()));
    }

    friend bool operator==(const Ref& a, const Ref& b) noexcept { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) noexcept { return a.Get() == nullptr; }
    friend bool operator==(const Ref& a, const T* b) noexcept { return a.Get() == b; }

private:
    T& Checked() const {
        T* p = Get();
        if (!p) throw MissingReference(ReadableTypeName(typeid(T)));
        return *p;
    }

    std::weak_ptr<T> _weak;
    T* _raw = nullptr;
};

// The Ref of a live object from a plain pointer (nullptr gives an empty Ref).
template <class T>
    requires std::derived_from<T, Object>
[[nodiscard]] Ref<T> RefTo(T* target) {
    if (!target) return {};
    return Ref<T>(std::static_pointer_cast<T>(target->shared_from_this()));
}

}  // namespace engine
