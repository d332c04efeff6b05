#pragma once
// How an authored field of a given C++ type is read from a scene file and copied to a new object.
//
//   FieldCodec<T>::TypeName()            what the scene file must hold, for error messages
//   FieldCodec<T>::Read(json, out, refs) reads a value, or throws FieldTypeError("expected ...")
//   FieldCodec<T>::Copy(from, to, remap) copies a value; references into a copied hierarchy are
//                                        remapped to the copies
//
// Supported: bool, int, std::int64_t, float, double, std::string, enums (as integers), Vec2, Vec3 ([x, y, z]),
// Quat ([x, y, z, w]), Color ([r, g, b, a]), Ref<SceneObject> and Ref<component> (the target's id, or null),
// and std::vector of any of these.

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class FieldTypeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Finds the object or component with a scene-file id.
class RefResolver {
public:
    virtual ~RefResolver() = default;
    // The object with that id; throws FieldTypeError when no object or component has it.
    [[nodiscard]] virtual std::shared_ptr<Object> Resolve(std::int64_t id) = 0;
};

// Maps an original object (or component) to its copy; returns nullptr for targets outside the copy.
using RefRemap = std::function<std::shared_ptr<Object>(const Object*)>;

[[nodiscard]] std::string DescribeJson(const nlohmann::json& j);  // "a string \"fast\"", "a number 3", ...
// Whether a double rounds to a finite float (narrowing one that does not is undefined).
[[nodiscard]] bool FitsInFloat(double v) noexcept;

template <class T, class Enable = void>
struct FieldCodec;

template <>
struct FieldCodec<bool> {
    static std::string TypeName() { return "a boolean"; }
    static void Read(const nlohmann::json& j, bool& out, RefResolver&) {
        if (!j.is_boolean()) throw FieldTypeError("expected a boolean, got " + DescribeJson(j));
        out = j.get<bool>();
    }
    static void Copy(const bool& from, bool& to, const RefRemap&) { to = from; }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static std::string TypeName() { return "an integer"; }
    static void Read(const nlohmann::json& j, T& out, RefResolver&) {
        if (!j.is_number_integer()) throw FieldTypeError("expected an integer, got " + DescribeJson(j));
        if (j.is_number_unsigned()) {
            const auto v = j.get<std::uint64_t>();
            if (v > static_cast<std::uint64_t>(std::numeric_limits<T>::max()))
                throw FieldTypeError("expected an integer in range, got " + DescribeJson(j));
            out = static_cast<T>(v);
        } else {
            const auto v = j.get<std::int64_t>();
            if (v < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
                (v > 0 && static_cast<std::uint64_t>(v) > static_cast<std::uint64_t>(std::numeric_limits<T>::max())))
                throw FieldTypeError("expected an integer in range, got " + DescribeJson(j));
            out = static_cast<T>(v);
        }
    }
    static void Copy(const T& from, T& to, const RefRemap&) { to = from; }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
    static std::string TypeName() { return "an integer"; }
    static void Read(const nlohmann::json& j, T& out, RefResolver& refs) {
        std::underlying_type_t<T> v{};
        FieldCodec<std::underlying_type_t<T>>::Read(j, v, refs);
        out = static_cast<T>(v);
    }
    static void Copy(const T& from, T& to, const RefRemap&) { to = from; }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static std::string TypeName() { return "a number"; }
    static void Read(const nlohmann::json& j, T& out, RefResolver&) {
        if (!j.is_number()) throw FieldTypeError("expected a number, got " + DescribeJson(j));
        const double v = j.get<double>();
        if constexpr (std::is_same_v<T, float>)
            if (!FitsInFloat(v)) throw FieldTypeError("expected a number in range, got " + DescribeJson(j));
        out = static_cast<T>(v);
    }
    static void Copy(const T& from, T& to, const RefRemap&) { to = from; }
};

template <>
struct FieldCodec<std::string> {
    static std::string TypeName() { return "a string"; }
    static void Read(const nlohmann::json& j, std::string& out, RefResolver&) {
        if (!j.is_string()) throw FieldTypeError("expected a string, got " + DescribeJson(j));
        out = j.get<std::string>();
    }
    static void Copy(const std::string& from, std::string& to, const RefRemap&) { to = from; }
};

// Fixed-size float arrays: Vec2, Vec3, Quat, Color.
void ReadFloats(const nlohmann::json& j, float* out, std::size_t n, const char* what);

template <>
struct FieldCodec<Vec2> {
    static std::string TypeName() { return "[x, y]"; }
    static void Read(const nlohmann::json& j, Vec2& out, RefResolver&) {
        float v[2];
        ReadFloats(j, v, 2, "[x, y]");
        out = {v[0], v[1]};
    }
    static void Copy(const Vec2& from, Vec2& to, const RefRemap&) { to = from; }
};
template <>
struct FieldCodec<Vec3> {
    static std::string TypeName() { return "[x, y, z]"; }
    static void Read(const nlohmann::json& j, Vec3& out, RefResolver&) {
        float v[3];
        ReadFloats(j, v, 3, "[x, y, z]");
        out = {v[0], v[1], v[2]};
    }
    static void Copy(const Vec3& from, Vec3& to, const RefRemap&) { to = from; }
};
template <>
struct FieldCodec<Quat> {
    static std::string TypeName() { return "[x, y, z, w]"; }
    static void Read(const nlohmann::json& j, Quat& out, RefResolver&) {
        float v[4];
        ReadFloats(j, v, 4, "[x, y, z, w]");
        out = {v[0], v[1], v[2], v[3]};
    }
    static void Copy(const Quat& from, Quat& to, const RefRemap&) { to = from; }
};
template <>
struct FieldCodec<Color> {
    static std::string TypeName() { return "[r, g, b, a]"; }
    static void Read(const nlohmann::json& j, Color& out, RefResolver&) {
        float v[4];
        ReadFloats(j, v, 4, "[r, g, b, a]");
        out = {v[0], v[1], v[2], v[3]};
    }
    static void Copy(const Color& from, Color& to, const RefRemap&) { to = from; }
};

template <class T>
struct FieldCodec<Ref<T>> {
    static std::string TypeName() { return "the id of a " + ReadableTypeName(typeid(T)) + ", or null"; }
    static void Read(const nlohmann::json& j, Ref<T>& out, RefResolver& refs) {
        if (j.is_null()) {
            out.Reset();
            return;
        }
        if (!j.is_number_integer())
            throw FieldTypeError("expected " + TypeName() + ", got " + DescribeJson(j));
        auto target = refs.Resolve(j.get<std::int64_t>());
        auto typed = std::dynamic_pointer_cast<T>(target);
        if (!typed) {
            const Object& found = *target;
            throw FieldTypeError("expected " + TypeName() + ", but id " + j.dump() + " is a " +
                                 ReadableTypeName(typeid(found)));
        }
        out = Ref<T>(typed);
    }
    static void Copy(const Ref<T>& from, Ref<T>& to, const RefRemap& remap) {
        T* original = from.Get();
        if (!original) {
            to.Reset();
            return;
        }
        if (auto copy = remap(original)) {
            to = Ref<T>(std::dynamic_pointer_cast<T>(copy));
        } else {
            to = from;
        }
    }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static std::string TypeName() { return "a list of " + FieldCodec<T>::TypeName(); }
    static void Read(const nlohmann::json& j, std::vector<T>& out, RefResolver& refs) {
        if (!j.is_array()) throw FieldTypeError("expected " + TypeName() + ", got " + DescribeJson(j));
        std::vector<T> values(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            try {
                FieldCodec<T>::Read(j[i], values[i], refs);
            } catch (const FieldTypeError& e) {
                throw FieldTypeError("item " + std::to_string(i) + ": " + e.what());
            }
        }
        out = std::move(values);
    }
    static void Copy(const std::vector<T>& from, std::vector<T>& to, const RefRemap& remap) {
        to.resize(from.size());
        for (std::size_t i = 0; i < from.size(); ++i) FieldCodec<T>::Copy(from[i], to[i], remap);
    }
};

}  // namespace engine
