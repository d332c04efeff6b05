/*
 * Moves values between JSON, typed memory and other objects, steered by a FieldType whose kind
 * picks the case and whose callbacks handle references, assets and lists. ReadField checks a plain
 * value before storing it and throws FieldTypeError with the expected form and what was found;
 * lists recurse into their items, and an error gains the item's position on its way out. CopyField
 * and WriteField switch on the same kinds, so a new kind needs a case in each. The void pointers
 * must address live objects of exactly the described type, since nothing here can check that.
 */
#include "engine/scene_io/FieldCodec.h"

#include <array>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"

namespace engine {
namespace {

// The two limits differ in type because no single 64-bit integer type holds both the lowest signed
// and the highest unsigned value.
struct IntegerRange {
    std::int64_t min;
    std::uint64_t max;
};

// Works the limits out from the width in bytes. Width 1 gives 8 bits: signed, the maximum is (1 <<
// 7) - 1 = 127 and the minimum -127 - 1 = -128; unsigned, the range is 0 to 255.
IntegerRange RangeOf(const FieldType& type) {
    const unsigned bits = 8u * type.width;
    if (type.isSigned) {
        const std::uint64_t max = (std::uint64_t{1} << (bits - 1)) - 1;
        // Negating the maximum and then taking one off stays within int64 even at 64 bits, where
        // 2^63 itself could not be represented.
        return {-static_cast<std::int64_t>(max) - 1, max};
    }
    // Shifting a 64-bit value by 64 is undefined, so the full width takes its maximum from
    // numeric_limits.
    return {0, bits >= 64 ? std::numeric_limits<std::uint64_t>::max() : (std::uint64_t{1} << bits) - 1};
}

// Copies bytes instead of writing through a cast pointer, so an enum field can be set from an
// integer of its width without breaking the aliasing rules. T must be exactly as wide as the
// field.
template <class T>
void Put(void* field, T value) {
    std::memcpy(field, &value, sizeof value);
}
template <class T>
T Take(const void* field) {
    T value;
    std::memcpy(&value, field, sizeof value);
    return value;
}

// Integers travel as 64-bit values; the field holds them at its own width.
void StoreInteger(const FieldType& type, void* field, std::int64_t v) {
    // ReadInteger has already checked the range, so the narrowing casts keep the value.
    switch (type.width) {
        case 1: type.isSigned ? Put(field, static_cast<std::int8_t>(v)) : Put(field, static_cast<std::uint8_t>(v)); break;
        case 2: type.isSigned ? Put(field, static_cast<std::int16_t>(v)) : Put(field, static_cast<std::uint16_t>(v)); break;
        case 4: type.isSigned ? Put(field, static_cast<std::int32_t>(v)) : Put(field, static_cast<std::uint32_t>(v)); break;
        // Eight bytes need no split by sign: an unsigned value above the int64 maximum arrives as
        // a negative number with the same bits, so 2^64 - 1 comes in as -1 and is stored as all
        // ones.
        default: Put(field, v); break;
    }
}

// Reads the field back at its own width and sign, so a one-byte unsigned 200 is written as 200 and
// not as -56.
nlohmann::ordered_json LoadInteger(const FieldType& type, const void* field) {
    if (type.isSigned) {
        switch (type.width) {
            case 1: return Take<std::int8_t>(field);
            case 2: return Take<std::int16_t>(field);
            case 4: return Take<std::int32_t>(field);
            default: return Take<std::int64_t>(field);
        }
    }
    switch (type.width) {
        case 1: return Take<std::uint8_t>(field);
        case 2: return Take<std::uint16_t>(field);
        case 4: return Take<std::uint32_t>(field);
        default: return Take<std::uint64_t>(field);
    }
}

void ReadInteger(const FieldType& type, const nlohmann::json& j, void* field) {
    // True for signed and unsigned integers alike; 3.0 is refused, because the parser stores it as
    // a floating-point number.
    if (!j.is_number_integer()) throw FieldTypeError("expected an integer, got " + DescribeJson(j));
    const IntegerRange range = RangeOf(type);
    // The parser keeps non-negative integers as unsigned, so values beyond the int64 maximum
    // arrive here intact and only the upper limit needs a test.
    if (j.is_number_unsigned()) {
        const auto v = j.get<std::uint64_t>();
        if (v > range.max) throw FieldTypeError("expected an integer in range, got " + DescribeJson(j));
        StoreInteger(type, field, static_cast<std::int64_t>(v));
    } else {
        const auto v = j.get<std::int64_t>();
        // The sign is tested before the cast, since -1 turned unsigned would be 2^64 - 1 and fail
        // the upper limit. For a signed one-byte field -128 passes and -129 is refused.
        if (v < range.min || (v > 0 && static_cast<std::uint64_t>(v) > range.max))
            throw FieldTypeError("expected an integer in range, got " + DescribeJson(j));
        StoreInteger(type, field, v);
    }
}

// Prefers the described name; a type without a description, such as one read by its own loader,
// falls back to its C++ name.
std::string AssetTypeName(const FieldType& type) {
    if (const ClassDesc* desc = type.asset.describe()) return desc->Name();
    return ReadableTypeName(*type.asset.type);
}

// The float arrays of the vector kinds, in their members' order.
std::array<float*, 4> FloatsOf(FieldKind kind, void* field) {
    // Shorter kinds fill up with null pointers, so callers must stop at FloatCount. The default
    // case treats any other kind as a Color, so only the four vector kinds may come here.
    switch (kind) {
        case FieldKind::Vec2: { auto& v = *static_cast<Vec2*>(field); return {&v.x, &v.y, nullptr, nullptr}; }
        case FieldKind::Vec3: { auto& v = *static_cast<Vec3*>(field); return {&v.x, &v.y, &v.z, nullptr}; }
        case FieldKind::Quat: { auto& q = *static_cast<Quat*>(field); return {&q.x, &q.y, &q.z, &q.w}; }
        default: { auto& c = *static_cast<Color*>(field); return {&c.r, &c.g, &c.b, &c.a}; }
    }
}
std::size_t FloatCount(FieldKind kind) { return kind == FieldKind::Vec2 ? 2 : kind == FieldKind::Vec3 ? 3 : 4; }

void ReadVector(const FieldType& type, const nlohmann::json& j, void* field) {
    // Values land in a local array first, so a bad component leaves the field untouched: [1, "a",
    // 3] throws before x is written.
    float v[4];
    const std::size_t n = FloatCount(type.kind);
    ReadFloats(j, v, n, FieldTypeName(type).c_str());
    const auto out = FloatsOf(type.kind, field);
    for (std::size_t i = 0; i < n; ++i) *out[i] = v[i];
}

nlohmann::ordered_json WriteVector(const FieldType& type, const void* field) {
    const auto in = FloatsOf(type.kind, const_cast<void*>(field));  // read only
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (std::size_t i = 0; i < FloatCount(type.kind); ++i) out.push_back(*in[i]);
    return out;
}

}  // namespace

// The default for resolvers that do not support assets; a resolver that does must override it.
std::shared_ptr<const void> RefResolver::LoadAsset(const FieldType&, const std::string&) {
    throw FieldTypeError("asset files cannot be named here");
}

namespace {

// Appends j as dump() writes it, stopping once `text` is past `most` characters. Each level of
// nesting adds at least one character, so the recursion is as shallow as the text is short,
// however deep the value nests.
void AppendDump(const nlohmann::json& j, std::string& text, std::size_t most) {
    if (text.size() > most) return;
    if (j.is_array()) {
        text += '[';
        bool first = true;
        for (const auto& item : j) {
            // Without this test a list of a million items would still add a comma for each one
            // after the limit is passed. Leaving early skips the closing bracket, which does no
            // harm because the caller cuts the end off anyway.
            if (text.size() > most) return;
            if (!first) text += ',';
            first = false;
            AppendDump(item, text, most);
        }
        text += ']';
    } else if (j.is_object()) {
        text += '{';
        bool first = true;
        for (const auto& [key, item] : j.items()) {
            if (text.size() > most) return;
            if (!first) text += ',';
            first = false;
            // Dumping the key as a JSON string gives it quotes and escapes.
            text += nlohmann::json(key).dump() + ':';
            AppendDump(item, text, most);
        }
        text += '}';
    } else {
        text += j.dump();
    }
}

}  // namespace

std::string DescribeJson(const nlohmann::json& j) {
    std::string text;
    AppendDump(j, text, 40);
    // Longer text is cut to at most 37 bytes plus three dots, 40 in all. If a three-byte character
    // fills bytes 36 to 38, byte 37 is a continuation byte, so the cut moves back to 36 and drops
    // the whole character.
    if (text.size() > 40) {
        // Cut between characters, never inside one: the message may end up in a JSON trace.
        std::size_t cut = 37;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
        text = text.substr(0, cut) + "...";
    }
    switch (j.type()) {
        case nlohmann::json::value_t::null: return "null";
        case nlohmann::json::value_t::boolean: return "a boolean " + text;
        case nlohmann::json::value_t::string: return "a string " + text;
        case nlohmann::json::value_t::array: return "a list " + text;
        case nlohmann::json::value_t::object: return "an object " + text;
        default: return "a number " + text;
    }
}

bool FitsInFloat(double v) noexcept {
    // Halfway between the largest float and 2^128: from there on, rounding gives infinity.
    constexpr double kLimit = 0x1.ffffffp+127;
    // The comparison is false for NaN as well as infinity, so both are refused along with values
    // that are too large.
    return std::fabs(v) < kLimit;
}

// Needs exactly n numbers, and integers count as numbers. It writes to out as it goes, so a throw
// at a later item leaves the earlier ones changed; a caller that must keep its old value passes a
// temporary, as ReadVector does.
void ReadFloats(const nlohmann::json& j, float* out, std::size_t n, const char* what) {
    if (!j.is_array() || j.size() != n) throw FieldTypeError(std::string("expected ") + what + ", got " + DescribeJson(j));
    for (std::size_t i = 0; i < n; ++i) {
        if (!j[i].is_number()) throw FieldTypeError(std::string("expected ") + what + ", got " + DescribeJson(j));
        const double v = j[i].get<double>();
        if (!FitsInFloat(v)) throw FieldTypeError(std::string("expected ") + what + " in range, got " + DescribeJson(j));
        out[i] = static_cast<float>(v);
    }
}

// The phrases are worded to follow "expected ". Lists build theirs by recursion, so a list of Vec3
// reads "a list of [x, y, z]".
std::string FieldTypeName(const FieldType& type) {
    switch (type.kind) {
        case FieldKind::Bool: return "a boolean";
        case FieldKind::Integer: return "an integer";
        case FieldKind::Float:
        case FieldKind::Double: return "a number";
        case FieldKind::String: return "a string";
        case FieldKind::Vec2: return "[x, y]";
        case FieldKind::Vec3: return "[x, y, z]";
        case FieldKind::Quat: return "[x, y, z, w]";
        case FieldKind::Color: return "[r, g, b, a]";
        case FieldKind::Ref: return "the id of a " + ReadableTypeName(*type.ref.target) + ", or null";
        case FieldKind::Asset: return "the path of a " + AssetTypeName(type) + " file under the content folder, or null";
        case FieldKind::List: return "a list of " + FieldTypeName(*type.list.element);
    }
    return "?";
}

void ReadField(const FieldType& type, const nlohmann::json& j, void* field, RefResolver& refs) {
    switch (type.kind) {
        case FieldKind::Bool:
            if (!j.is_boolean()) throw FieldTypeError("expected a boolean, got " + DescribeJson(j));
            *static_cast<bool*>(field) = j.get<bool>();
            return;
        case FieldKind::Integer: ReadInteger(type, j, field); return;
        case FieldKind::Float: {
            if (!j.is_number()) throw FieldTypeError("expected a number, got " + DescribeJson(j));
            const double v = j.get<double>();
            // The range test must come before the cast: 1e39 is a valid double but beyond the
            // largest float, about 3.4e38.
            if (!FitsInFloat(v)) throw FieldTypeError("expected a number in range, got " + DescribeJson(j));
            *static_cast<float*>(field) = static_cast<float>(v);
            return;
        }
        case FieldKind::Double:
            if (!j.is_number()) throw FieldTypeError("expected a number, got " + DescribeJson(j));
            *static_cast<double*>(field) = j.get<double>();
            return;
        case FieldKind::String:
            if (!j.is_string()) throw FieldTypeError("expected a string, got " + DescribeJson(j));
            *static_cast<std::string*>(field) = j.get<std::string>();
            return;
        case FieldKind::Vec2:
        case FieldKind::Vec3:
        case FieldKind::Quat:
        case FieldKind::Color: ReadVector(type, j, field); return;
        case FieldKind::Ref: {
            if (j.is_null()) {
                (void)type.ref.store(field, nullptr);
                return;
            }
            if (!j.is_number_integer())
                throw FieldTypeError("expected " + FieldTypeName(type) + ", got " + DescribeJson(j));
            const auto target = refs.Resolve(j.get<std::int64_t>());
            // store reports false when the object is not of a type the field can hold, so an id
            // that exists can still be refused here.
            if (!target || !type.ref.store(field, target)) {
                std::string found = "nothing";
                if (target) {
                    // typeid on a reference to the polymorphic Object gives the class the object
                    // really has, which is what the message should name.
                    const Object& object = *target;
                    found = ReadableTypeName(typeid(object));
                }
                throw FieldTypeError("expected " + FieldTypeName(type) + ", but id " + j.dump() + " is a " + found);
            }
            return;
        }
        case FieldKind::Asset: {
            if (j.is_null()) {
                type.asset.store(field, nullptr, "");
                return;
            }
            // An empty path is refused because WriteField takes it as the mark of an empty
            // reference; a file must say null for that.
            if (!j.is_string() || j.get_ref<const std::string&>().empty())
                throw FieldTypeError("expected " + FieldTypeName(type) + ", got " + DescribeJson(j));
            const std::string& path = j.get_ref<const std::string&>();
            // The asset is loaded before store is called, so a failed load leaves the field as it
            // was.
            type.asset.store(field, refs.LoadAsset(type, path), path);
            return;
        }
        case FieldKind::List: {
            if (!j.is_array()) throw FieldTypeError("expected " + FieldTypeName(type) + ", got " + DescribeJson(j));
            // The list takes its new length before any item is read, and items are then filled in
            // place. If item 2 of three is refused, the field keeps three items with the first two
            // already set, so the caller should discard the object.
            type.list.resize(field, j.size());
            for (std::size_t i = 0; i < j.size(); ++i) {
                try {
                    ReadField(*type.list.element, j[i], type.list.item(field, i), refs);
                } catch (const FieldTypeError& e) {
                    // Each list level puts its position in front, so an error in a nested list
                    // reads "item 1: item 0: expected ...".
                    throw FieldTypeError("item " + std::to_string(i) + ": " + e.what());
                }
            }
            return;
        }
    }
}

void CopyField(const FieldType& type, const void* from, void* to, const RefRemap& remap) {
    switch (type.kind) {
        case FieldKind::Bool: *static_cast<bool*>(to) = *static_cast<const bool*>(from); return;
        case FieldKind::Integer: std::memcpy(to, from, type.width); return;
        case FieldKind::Float: *static_cast<float*>(to) = *static_cast<const float*>(from); return;
        case FieldKind::Double: *static_cast<double*>(to) = *static_cast<const double*>(from); return;
        case FieldKind::String: *static_cast<std::string*>(to) = *static_cast<const std::string*>(from); return;
        case FieldKind::Vec2: *static_cast<Vec2*>(to) = *static_cast<const Vec2*>(from); return;
        case FieldKind::Vec3: *static_cast<Vec3*>(to) = *static_cast<const Vec3*>(from); return;
        case FieldKind::Quat: *static_cast<Quat*>(to) = *static_cast<const Quat*>(from); return;
        case FieldKind::Color: *static_cast<Color*>(to) = *static_cast<const Color*>(from); return;
        case FieldKind::Ref: {
            auto original = type.ref.load(from);
            // An empty reference is stored too, as the new object's field may already hold
            // something else.
            if (!original) {
                (void)type.ref.store(to, nullptr);
                return;
            }
            // A target inside the copied hierarchy is swapped for its copy. For one outside it
            // remap gives null and the original is kept, so a copied lamp points to its own copied
            // bulb but still to the same room.
            auto copy = remap(original.get());
            (void)type.ref.store(to, copy ? copy : original);
            return;
        }
        case FieldKind::Asset: type.asset.assign(from, to); return;
        case FieldKind::List: {
            const std::size_t n = type.list.count(from);
            // The target is resized before its item addresses are taken, because growing a vector
            // can move its elements.
            type.list.resize(to, n);
            auto* source = const_cast<void*>(from);  // read only: the item accessor serves both sides
            for (std::size_t i = 0; i < n; ++i)
                CopyField(*type.list.element, type.list.item(source, i), type.list.item(to, i), remap);
            return;
        }
    }
}

// Gives a readable form, not one to load again: a reference comes out as a name, while ReadField
// expects an id.
nlohmann::ordered_json WriteField(const FieldType& type, const void* field) {
    switch (type.kind) {
        case FieldKind::Bool: return *static_cast<const bool*>(field);
        case FieldKind::Integer: return LoadInteger(type, field);
        case FieldKind::Float: return *static_cast<const float*>(field);
        case FieldKind::Double: return *static_cast<const double*>(field);
        case FieldKind::String: return *static_cast<const std::string*>(field);
        case FieldKind::Vec2:
        case FieldKind::Vec3:
        case FieldKind::Quat:
        case FieldKind::Color: return WriteVector(type, field);
        case FieldKind::Ref: {
            const auto target = type.ref.load(field);
            if (!target) return nullptr;
            if (const auto* object = dynamic_cast<const SceneObject*>(target.get())) return object->Name();
            // A component is shown by its owner's name, so references to two components of one
            // object look the same.
            if (const auto* component = dynamic_cast<const Component*>(target.get())) return component->Owner().Name();
            const Object& object = *target;
            return ReadableTypeName(typeid(object));
        }
        case FieldKind::Asset: {
            const std::string& path = type.asset.path(field);
            // The path alone decides whether the reference counts as empty; the asset itself is
            // not looked at.
            if (path.empty()) return nullptr;
            return path;
        }
        case FieldKind::List: {
            nlohmann::ordered_json out = nlohmann::ordered_json::array();
            auto* list = const_cast<void*>(field);  // read only
            const std::size_t n = type.list.count(list);
            for (std::size_t i = 0; i < n; ++i) out.push_back(WriteField(*type.list.element, type.list.item(list, i)));
            return out;
        }
    }
    return nullptr;
}

nlohmann::ordered_json WriteFields(const ClassDesc& desc, void* self) {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    // AllFields puts base fields first and ordered_json keeps that order, where plain json would
    // sort the keys. If a derived class repeats a base field's name, its value replaces the base's
    // at the earlier position.
    for (const FieldDesc* f : desc.AllFields()) out[f->name] = WriteField(*f->type, f->Address(self));
    return out;
}

}  // namespace engine
