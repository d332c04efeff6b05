#pragma once
// One static description per component class (and per value record): its name, its authored
// fields and its dependency slots, in declaration order. The scene loader, the copier, the asset
// loader, the signal trace and the composition root's installer all read this one table.
//
//   ClassDesc::Of<C, Base>("Name")   start the description of component C, which derives from Base
//   ClassDesc::Record<R>("Name")     start the description of a value record R (fields only)
//   .Field("Speed", &C::Speed)        an authored field, read from files, copied by Instantiate, traced
//   .Slot("_bus", &C::_bus, SlotIn)   a dependency slot with its binding markers
//   .Check(rule)                      a rule over the authored values, run when a file is loaded:
//                                     [](const C& c, engine::RuleCheck& check) { check.Require(...); }
//   .Builtin()                        an engine component that the composition root never offers
//
//   FindField(name)                   this class's field or an inherited one
//   AllFields()                       base class fields first
//   Slots()                           own slots in declaration order, then the base's, up to Component
//
// The table holds no file format: a field records what kind of value it holds and where it lives,
// and the codecs of scene_io read, write and copy each kind.
//
// A component class that declares fields or slots gives itself
//     static const engine::ClassDesc& Desc();
//     const engine::ClassDesc& GetDesc() const override { return Desc(); }
// A record gives itself the static Desc() alone.
//
// An instance is handed to the table as a plain pointer `self`: the Component subobject of a
// component, or the record itself.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/AssetRef.h"
#include "engine/core/Ref.h"

namespace engine {

class ClassDesc;
class Component;
struct Vec2;
struct Vec3;
struct Quat;
struct Color;

// Binding markers of a dependency slot; a slot may carry several, the first present one applies in
// the order SlotIn, SlotGet, SlotGetChild. The composition root gives them their meaning.
enum SlotMarker : unsigned { SlotIn = 1u, SlotGet = 2u, SlotGetChild = 4u };

// What kind of value an authored field holds.
enum class FieldKind : std::uint8_t { Bool, Integer, Float, Double, String, Vec2, Vec3, Quat, Color, Ref, Asset, List };

// How a field's value is held: its kind, and for the kinds that depend on a C++ type, the few
// operations on it that only the type's own code can do.
struct FieldType {
    FieldKind kind;
    std::uint8_t width = 0;   // Integer (enums too): size in bytes
    bool isSigned = false;    // Integer: signedness
    struct RefOps {
        const std::type_info* target = nullptr;                           // the declared target type
        bool (*store)(void* field, const std::shared_ptr<Object>& target) = nullptr;  // false: not of that type
        std::shared_ptr<Object> (*load)(const void* field) = nullptr;     // the live target, or null
    } ref{};
    struct AssetOps {
        const std::type_info* type = nullptr;                             // the asset's C++ type
        const ClassDesc* (*describe)() = nullptr;                         // its record description, if any
        void (*store)(void* field, std::shared_ptr<const void> value, std::string path) = nullptr;
        const std::string& (*path)(const void* field) = nullptr;
        void (*assign)(const void* from, void* to) = nullptr;
    } asset{};
    struct ListOps {
        const FieldType* element = nullptr;
        std::size_t (*count)(const void* list) = nullptr;
        void (*resize)(void* list, std::size_t n) = nullptr;
        void* (*item)(void* list, std::size_t i) = nullptr;
    } list{};
};

template <class M, class Enable = void>
struct FieldTypeFor {
    static_assert(sizeof(M) == 0,
                  "not an authored field type: bool, integers, enums, float, double, std::string, Vec2, Vec3, "
                  "Quat, Color, Ref<T>, AssetRef<T> and std::vector of these");
};

// The field type of a member type M.
template <class M>
[[nodiscard]] const FieldType& FieldTypeOf() {
    return FieldTypeFor<M>::Get();
}

// A pointer to a data member, kept as plain bytes so that one table holds members of every class;
// only the code made for that member's own class reads it back.
struct MemberBytes {
    alignas(std::max_align_t) unsigned char bytes[2 * sizeof(void*)] = {};

    template <class C, class M>
    static MemberBytes Of(M C::*member) noexcept {
        static_assert(sizeof(member) <= sizeof(bytes), "pointer to member too large");
        MemberBytes b;
        std::memcpy(b.bytes, &member, sizeof(member));
        return b;
    }
    template <class C, class M>
    [[nodiscard]] M C::*As() const noexcept {
        M C::*member;
        std::memcpy(&member, bytes, sizeof(member));
        return member;
    }
};

struct FieldDesc {
    std::string name;
    const FieldType* type = nullptr;
    MemberBytes member;
    void* (*at)(const MemberBytes&, void* self) = nullptr;

    // Where the field lives in an instance.
    [[nodiscard]] void* Address(void* self) const { return at(member, self); }
};

struct SlotDesc {
    std::string name;
    unsigned markers = 0;
    std::type_index type;
    std::string typeName;
    MemberBytes member;
    void (*store)(const MemberBytes&, Component&, const std::shared_ptr<Object>&) = nullptr;
    void (*lookUp)(const MemberBytes&, Component&, bool descendants) = nullptr;

    // Sets the slot to a value of the injection list (emptied when it is not of the slot's type).
    void Store(Component& c, const std::shared_ptr<Object>& value) const { store(member, c, value); }
    // Sets the slot to the first match on the component's own object.
    void Get(Component& c) const { lookUp(member, c, false); }
    // ... over the object and its descendants, inactive ones included.
    void GetChild(Component& c) const { lookUp(member, c, true); }
};

// What a class's rule finds wrong with authored values: the first failed requirement.
class RuleCheck {
public:
    // Notes that `field` is wrong, saying `what`, unless `ok`; only the first problem is kept.
    void Require(bool ok, std::string_view field, std::string_view what);
    [[nodiscard]] bool Failed() const noexcept { return _failed; }
    [[nodiscard]] const std::string& Field() const noexcept { return _field; }
    [[nodiscard]] const std::string& What() const noexcept { return _what; }

private:
    bool _failed = false;
    std::string _field, _what;
};

namespace detail {
template <class F>
struct RuleSubject : RuleSubject<decltype(&F::operator())> {};
template <class L, class A>
struct RuleSubject<void (L::*)(const A&, RuleCheck&) const> {
    using type = A;
};
template <class A>
struct RuleSubject<void (*)(const A&, RuleCheck&)> {
    using type = A;
};

// The instance behind `self` as its own class.
template <class C>
C* InstanceAs(void* self) {
    if constexpr (std::is_base_of_v<Component, C>)
        return static_cast<C*>(static_cast<Component*>(self));
    else
        return static_cast<C*>(self);
}

template <class C, class M>
void* FieldAt(const MemberBytes& member, void* self) {
    return &(InstanceAs<C>(self)->*member.As<C, M>());
}

template <class C, class T, class Comp>
void StoreSlot(const MemberBytes& member, Comp& component, const std::shared_ptr<Object>& value) {
    static_cast<C&>(component).*member.As<C, Ref<T>>() = Ref<T>(std::dynamic_pointer_cast<T>(value));
}

// The first component of the owner (or its subtree, inactive objects included) that is a T: a
// component class or an interface some component implements.
template <class C, class T, class Comp>
void LookUpSlot(const MemberBytes& member, Comp& component, bool descendants) {
    C& self = static_cast<C&>(component);
    self.*member.As<C, Ref<T>>() = descendants ? self.Owner().template GetComponentInChildren<T>(true)
                                               : self.Owner().template GetComponent<T>();
}

template <class A>
void RunRule(void (*rule)(), void* self, RuleCheck& check) {
    reinterpret_cast<void (*)(const A&, RuleCheck&)>(rule)(*InstanceAs<A>(self), check);
}
}  // namespace detail

class ClassDesc {
public:
    // The description at the top of the tree (Component itself).
    template <class C>
    [[nodiscard]] static ClassDesc Root(std::string name) {
        ClassDesc d(std::move(name), typeid(C), nullptr, false);
        d._describes = [](const Component&) { return true; };  // every component
        return d;
    }
    template <class C, class Base>
    [[nodiscard]] static ClassDesc Of(std::string name) {
        static_assert(std::is_base_of_v<Base, C>, "Of<C, Base>: C must derive from Base");
        ClassDesc d(std::move(name), typeid(C), &Base::Desc(), false);
        d._describes = [](const Component& c) { return dynamic_cast<const C*>(&c) != nullptr; };
        // Made through Component::Make, so that the component knows which frame steps C overrides.
        if constexpr (!std::is_abstract_v<C> && std::is_default_constructible_v<C>)
            d._factory = [] { return std::shared_ptr<Component>(C::template Make<C>()); };
        return d;
    }
    template <class R>
    [[nodiscard]] static ClassDesc Record(std::string name) {
        static_assert(!std::is_base_of_v<Component, R>, "Record<R>: components are described with Of<C, Base>");
        ClassDesc d(std::move(name), typeid(R), nullptr, true);
        if constexpr (std::is_default_constructible_v<R>)
            d._makeRecord = [] { return std::static_pointer_cast<void>(std::make_shared<R>()); };
        return d;
    }

    // Field and Slot only gather what depends on the types; the adding is one out-of-line call,
    // so that a class's description (dozens of fields, in every component class) stays small code.
    template <class C, class M>
    ClassDesc& Field(std::string_view name, M C::*member) {
        return AddField(name, &FieldTypeOf<M>(), MemberBytes::Of(member), &detail::FieldAt<C, M>);
    }

    template <class C, class T>
    ClassDesc& Slot(std::string_view name, Ref<T> C::*member, unsigned markers) {
        static_assert(std::is_polymorphic_v<T>, "a slot names an engine object or an interface with virtual members");
        return AddSlot(name, markers, typeid(T), MemberBytes::Of(member), &detail::StoreSlot<C, T, Component>,
                       &detail::LookUpSlot<C, T, Component>);
    }

    // `rule` is a function or a lambda without captures: the rules of a class hold no state.
    template <class F>
    ClassDesc& Check(F rule) {
        using A = typename detail::RuleSubject<std::decay_t<F>>::type;
        void (*plain)(const A&, RuleCheck&) = rule;
        _checks.push_back({&detail::RunRule<A>, reinterpret_cast<void (*)()>(plain)});
        return *this;
    }

    ClassDesc& Builtin() {
        _scripted = false;
        return *this;
    }

    [[nodiscard]] const std::string& Name() const noexcept { return _name; }
    [[nodiscard]] std::type_index Type() const noexcept { return _type; }
    [[nodiscard]] const ClassDesc* Base() const noexcept { return _base; }
    [[nodiscard]] bool IsRecord() const noexcept { return _record; }
    [[nodiscard]] bool Scripted() const noexcept { return _scripted; }
    [[nodiscard]] bool CanCreate() const noexcept { return _factory != nullptr; }
    [[nodiscard]] std::shared_ptr<Component> Create() const { return _factory(); }
    // Whether the component is of this class or of one derived from it (components only).
    [[nodiscard]] bool Describes(const Component& c) const { return _describes && _describes(c); }
    // A default-made record (records only; null when the record cannot be default-made).
    [[nodiscard]] std::shared_ptr<void> CreateRecord() const { return _makeRecord ? _makeRecord() : nullptr; }

    [[nodiscard]] const std::vector<FieldDesc>& OwnFields() const noexcept { return _fields; }
    [[nodiscard]] const std::vector<SlotDesc>& OwnSlots() const noexcept { return _slots; }
    [[nodiscard]] const FieldDesc* FindField(std::string_view name) const;
    [[nodiscard]] std::vector<const FieldDesc*> AllFields() const;  // base class fields first
    [[nodiscard]] const std::vector<const SlotDesc*>& Slots() const;  // own first, then up the tree
    [[nodiscard]] bool HasChecks() const noexcept;
    // Runs the rules of the base classes, then this class's own, until one fails.
    void RunChecks(void* self, RuleCheck& check) const;

    ClassDesc(const ClassDesc&);
    ClassDesc(ClassDesc&&) noexcept;
    ClassDesc& operator=(const ClassDesc&);
    ClassDesc& operator=(ClassDesc&&) noexcept;
    ~ClassDesc();

private:
    [[gnu::noinline]] ClassDesc& AddField(std::string_view name, const FieldType* type, const MemberBytes& member,
                                          void* (*at)(const MemberBytes&, void* self));
    [[gnu::noinline]] ClassDesc& AddSlot(std::string_view name, unsigned markers, const std::type_info& type,
                                         const MemberBytes& member,
                                         void (*store)(const MemberBytes&, Component&, const std::shared_ptr<Object>&),
                                         void (*lookUp)(const MemberBytes&, Component&, bool descendants));

    ClassDesc(std::string name, std::type_index type, const ClassDesc* base, bool record)
        : _name(std::move(name)), _type(type), _base(base), _record(record), _scripted(base ? base->_scripted : true) {}

    std::string _name;
    std::type_index _type;
    const ClassDesc* _base;
    bool _record;
    bool _scripted;
    std::shared_ptr<Component> (*_factory)() = nullptr;
    bool (*_describes)(const Component&) = nullptr;
    std::shared_ptr<void> (*_makeRecord)() = nullptr;
    std::vector<FieldDesc> _fields;
    std::vector<SlotDesc> _slots;
    struct Rule {
        void (*run)(void (*rule)(), void* self, RuleCheck& check);
        void (*rule)();
    };
    std::vector<Rule> _checks;
    mutable std::vector<const SlotDesc*> _slotList;  // built on first use
    mutable bool _slotListBuilt = false;
};

// ---- Field types -------------------------------------------------------------------------------

template <>
struct FieldTypeFor<bool> {
    static const FieldType& Get() {
        static constexpr FieldType t{FieldKind::Bool};
        return t;
    }
};
template <class T>
struct FieldTypeFor<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static const FieldType& Get() {
        static constexpr FieldType t{FieldKind::Integer, sizeof(T), std::is_signed_v<T>};
        return t;
    }
};
// Enums are authored as their underlying integers.
template <class T>
struct FieldTypeFor<T, std::enable_if_t<std::is_enum_v<T>>> : FieldTypeFor<std::underlying_type_t<T>> {};

#define ENGINE_PLAIN_FIELD_TYPE(Type, Kind)            \
    template <>                                        \
    struct FieldTypeFor<Type> {                        \
        static const FieldType& Get() {                \
            static constexpr FieldType t{FieldKind::Kind}; \
            return t;                                  \
        }                                              \
    };
ENGINE_PLAIN_FIELD_TYPE(float, Float)
ENGINE_PLAIN_FIELD_TYPE(double, Double)
ENGINE_PLAIN_FIELD_TYPE(std::string, String)
ENGINE_PLAIN_FIELD_TYPE(Vec2, Vec2)
ENGINE_PLAIN_FIELD_TYPE(Vec3, Vec3)
ENGINE_PLAIN_FIELD_TYPE(Quat, Quat)
ENGINE_PLAIN_FIELD_TYPE(Color, Color)
#undef ENGINE_PLAIN_FIELD_TYPE

template <class T>
struct FieldTypeFor<Ref<T>> {
    static_assert(std::is_polymorphic_v<T>, "Ref<T> fields name engine objects or interfaces with virtual members");
    static bool Store(void* field, const std::shared_ptr<Object>& target) {
        auto& ref = *static_cast<Ref<T>*>(field);
        if (!target) {
            ref.Reset();
            return true;
        }
        auto typed = std::dynamic_pointer_cast<T>(target);
        if (!typed) return false;
        ref = Ref<T>(typed);
        return true;
    }
    static std::shared_ptr<Object> Load(const void* field) {
        auto target = static_cast<const Ref<T>*>(field)->Lock();
        if constexpr (std::is_base_of_v<Object, T>)
            return target;
        else
            return std::dynamic_pointer_cast<Object>(target);
    }
    static const FieldType& Get() {
        static const FieldType t{FieldKind::Ref, 0, false, {&typeid(T), &Store, &Load}};
        return t;
    }
};

template <class T>
struct FieldTypeFor<AssetRef<T>> {
    static const ClassDesc* Describe() {
        if constexpr (requires { { T::Desc() } -> std::same_as<const ClassDesc&>; })
            return &T::Desc();
        else
            return nullptr;
    }
    static void Store(void* field, std::shared_ptr<const void> value, std::string path) {
        *static_cast<AssetRef<T>*>(field) = AssetRef<T>(std::static_pointer_cast<const T>(std::move(value)), std::move(path));
    }
    static const std::string& Path(const void* field) { return static_cast<const AssetRef<T>*>(field)->Path(); }
    static void Assign(const void* from, void* to) {
        *static_cast<AssetRef<T>*>(to) = *static_cast<const AssetRef<T>*>(from);
    }
    static const FieldType& Get() {
        static const FieldType t{FieldKind::Asset, 0, false, {}, {&typeid(T), &Describe, &Store, &Path, &Assign}};
        return t;
    }
};

template <class E>
struct FieldTypeFor<std::vector<E>> {
    static_assert(!std::is_same_v<E, bool>, "std::vector<bool> cannot be an authored field: use std::vector<int>");
    static std::size_t Count(const void* list) { return static_cast<const std::vector<E>*>(list)->size(); }
    static void Resize(void* list, std::size_t n) { static_cast<std::vector<E>*>(list)->resize(n); }
    static void* Item(void* list, std::size_t i) { return &(*static_cast<std::vector<E>*>(list))[i]; }
    static const FieldType& Get() {
        static const FieldType t{FieldKind::List, 0, false, {}, {}, {&FieldTypeOf<E>(), &Count, &Resize, &Item}};
        return t;
    }
};

}  // namespace engine
