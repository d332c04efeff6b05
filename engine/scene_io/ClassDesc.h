#pragma once
// One static description per component class: its name, its authored fields and its dependency
// slots, in declaration order. The scene loader, the copier and the composition root's installer all
// read this one table.
//
//   ClassDesc::Of<C, Base>("Name")   start the description of C, which derives from Base
//   .Field("Speed", &C::Speed)        an authored field, read from scene files and copied by Instantiate
//   .Slot("_bus", &C::_bus, SlotIn)   a dependency slot with its binding markers
//   .Builtin()                        an engine component that the composition root never offers
//
//   FindField(name)                   this class's field or an inherited one
//   Slots()                           own slots in declaration order, then the base's, up to Component
//
// A class that declares fields or slots gives itself
//     static const engine::ClassDesc& Desc();
//     const engine::ClassDesc& GetDesc() const override { return Desc(); }

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/scene_io/FieldCodec.h"

namespace engine {

// Binding markers of a dependency slot; a slot may carry several, the first present one applies in
// the order SlotIn, SlotGet, SlotGetChild. The composition root gives them their meaning.
enum SlotMarker : unsigned { SlotIn = 1u, SlotGet = 2u, SlotGetChild = 4u };

struct FieldDesc {
    std::string name;
    std::string typeName;
    std::function<void(Component&, const nlohmann::json&, RefResolver&)> read;
    std::function<void(const Component& from, Component& to, const RefRemap&)> copy;
};

struct SlotDesc {
    std::string name;
    unsigned markers = 0;
    std::type_index type;
    std::string typeName;
    std::function<void(Component&, const std::shared_ptr<Object>&)> store;  // value from the injection list
    std::function<void(Component&)> get;        // look-up on the component's own object
    std::function<void(Component&)> getChild;   // look-up over the object and its descendants, inactive included
};

class ClassDesc {
public:
    // The description at the top of the tree (Component itself).
    template <class C>
    [[nodiscard]] static ClassDesc Root(std::string name) {
        ClassDesc d(std::move(name), typeid(C), nullptr);
        d._describes = [](const Component&) { return true; };  // every component
        return d;
    }
    template <class C, class Base>
    [[nodiscard]] static ClassDesc Of(std::string name) {
        static_assert(std::is_base_of_v<Base, C>, "Of<C, Base>: C must derive from Base");
        ClassDesc d(std::move(name), typeid(C), &Base::Desc());
        d._describes = [](const Component& c) { return dynamic_cast<const C*>(&c) != nullptr; };
        if constexpr (!std::is_abstract_v<C> && std::is_default_constructible_v<C>)
            d._factory = [] { return std::static_pointer_cast<Component>(Component::Make<C>()); };
        return d;
    }

    template <class C, class M>
    ClassDesc& Field(std::string name, M C::*member) {
        FieldDesc f;
        f.name = std::move(name);
        f.typeName = FieldCodec<M>::TypeName();
        f.read = [member](Component& c, const nlohmann::json& j, RefResolver& refs) {
            FieldCodec<M>::Read(j, static_cast<C&>(c).*member, refs);
        };
        f.copy = [member](const Component& from, Component& to, const RefRemap& remap) {
            FieldCodec<M>::Copy(static_cast<const C&>(from).*member, static_cast<C&>(to).*member, remap);
        };
        _fields.push_back(std::move(f));
        return *this;
    }

    template <class C, class T>
    ClassDesc& Slot(std::string name, Ref<T> C::*member, unsigned markers) {
        SlotDesc s{std::move(name), markers, typeid(T), ReadableTypeName(typeid(T)), {}, {}, {}};
        s.store = [member](Component& c, const std::shared_ptr<Object>& value) {
            static_cast<C&>(c).*member = Ref<T>(std::dynamic_pointer_cast<T>(value));
        };
        if constexpr (std::is_base_of_v<Component, T>) {
            s.get = [member](Component& c) { static_cast<C&>(c).*member = c.Owner().GetComponent<T>(); };
            s.getChild = [member](Component& c) {
                static_cast<C&>(c).*member = c.Owner().GetComponentInChildren<T>(true);
            };
        } else {
            s.get = [member](Component& c) { static_cast<C&>(c).*member = Ref<T>(); };
            s.getChild = s.get;
        }
        _slots.push_back(std::move(s));
        return *this;
    }

    ClassDesc& Builtin() {
        _scripted = false;
        return *this;
    }

    [[nodiscard]] const std::string& Name() const noexcept { return _name; }
    [[nodiscard]] std::type_index Type() const noexcept { return _type; }
    [[nodiscard]] const ClassDesc* Base() const noexcept { return _base; }
    [[nodiscard]] bool Scripted() const noexcept { return _scripted; }
    [[nodiscard]] bool CanCreate() const noexcept { return static_cast<bool>(_factory); }
    [[nodiscard]] std::shared_ptr<Component> Create() const { return _factory(); }
    // Whether the component is of this class or of one derived from it.
    [[nodiscard]] bool Describes(const Component& c) const { return _describes && _describes(c); }

    [[nodiscard]] const std::vector<FieldDesc>& OwnFields() const noexcept { return _fields; }
    [[nodiscard]] const std::vector<SlotDesc>& OwnSlots() const noexcept { return _slots; }
    [[nodiscard]] const FieldDesc* FindField(std::string_view name) const;
    [[nodiscard]] std::vector<const FieldDesc*> AllFields() const;  // base class fields first
    [[nodiscard]] const std::vector<const SlotDesc*>& Slots() const;  // own first, then up the tree

private:
    ClassDesc(std::string name, std::type_index type, const ClassDesc* base)
        : _name(std::move(name)), _type(type), _base(base), _scripted(base ? base->_scripted : true) {}

    std::string _name;
    std::type_index _type;
    const ClassDesc* _base;
    bool _scripted;
    std::function<std::shared_ptr<Component>()> _factory;
    bool (*_describes)(const Component&) = nullptr;
    std::vector<FieldDesc> _fields;
    std::vector<SlotDesc> _slots;
    mutable std::vector<const SlotDesc*> _slotList;  // built on first use
    mutable bool _slotListBuilt = false;
};

}  // namespace engine
