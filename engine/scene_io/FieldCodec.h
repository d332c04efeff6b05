#pragma once
// How authored values are read from files, written to the trace and copied to new objects: the JSON
// side of the description table (engine/core/ClassDesc.h), one codec per kind of field.
//
//   ReadField(type, json, field, refs)   reads a value, or throws FieldTypeError("expected ...")
//   CopyField(type, from, to, remap)     copies a value; references into a copied hierarchy are
//                                        remapped to the copies
//   WriteField(type, field)              the value as JSON: references as their object's name
//   WriteFields(desc, self)              {"Field": value, ...} in the description's order
//   FieldTypeName(type)                  what a file must hold, for error messages
//   FieldCodec<T>::Read / Copy / TypeName   the same for a C++ type
//
// Supported: bool, integers, enums (as integers), float, double, std::string, Vec2, Vec3 ([x, y, z]),
// Quat ([x, y, z, w]), Color ([r, g, b, a]), Ref<SceneObject> and Ref<component> (the target's id, or
// null), AssetRef<T> (a path under the content folder, or null), and std::vector of any of these.

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/ClassDesc.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class FieldTypeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What a value being read may point to: objects and components of the file by id, and asset files.
class RefResolver {
public:
    virtual ~RefResolver() = default;
    // The object with that id; throws FieldTypeError when no object or component has it.
    [[nodiscard]] virtual std::shared_ptr<Object> Resolve(std::int64_t id) = 0;
    // The asset of an AssetRef field's type in the file at `path`, relative to the content folder;
    // throws FieldTypeError when it cannot be loaded. By default assets cannot be named.
    [[nodiscard]] virtual std::shared_ptr<const void> LoadAsset(const FieldType& type, const std::string& path);
};

// Maps an original object (or component) to its copy; returns nullptr for targets outside the copy.
using RefRemap = std::function<std::shared_ptr<Object>(const Object*)>;

[[nodiscard]] std::string DescribeJson(const nlohmann::json& j);  // "a string \"fast\"", "a number 3", ...
// Whether a double rounds to a finite float (narrowing one that does not is undefined).
[[nodiscard]] bool FitsInFloat(double v) noexcept;
// Fixed-size float arrays: Vec2, Vec3, Quat, Color.
void ReadFloats(const nlohmann::json& j, float* out, std::size_t n, const char* what);

[[nodiscard]] std::string FieldTypeName(const FieldType& type);
void ReadField(const FieldType& type, const nlohmann::json& j, void* field, RefResolver& refs);
void CopyField(const FieldType& type, const void* from, void* to, const RefRemap& remap);
[[nodiscard]] nlohmann::ordered_json WriteField(const FieldType& type, const void* field);
[[nodiscard]] nlohmann::ordered_json WriteFields(const ClassDesc& desc, void* self);

template <class T>
struct FieldCodec {
    static std::string TypeName() { return FieldTypeName(FieldTypeOf<T>()); }
    static void Read(const nlohmann::json& j, T& out, RefResolver& refs) { ReadField(FieldTypeOf<T>(), j, &out, refs); }
    static void Copy(const T& from, T& to, const RefRemap& remap) { CopyField(FieldTypeOf<T>(), &from, &to, remap); }
};

}  // namespace engine
