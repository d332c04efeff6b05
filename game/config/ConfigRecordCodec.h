#pragma once
// Scene files give a configuration record as an object of its named fields, e.g.
//   "_cameraConfig": {"MinValue": 3, "MaxValue": 6, "Coefficient": 1, "DivisionCoefficient": 10, ...}
// Fields left out keep the record's defaults. Unknown fields, a null and values that make the record
// unusable (a zero divisor, a goal below 1) are refused, naming the record and the field.
// A copy of the component shares the record, as every reader of one asset does.

#include <memory>
#include <string>
#include <type_traits>

#include "engine/scene_io/FieldCodec.h"

template <class T>
concept ConfigRecord = requires(const T& t) {
    { T::kName } -> std::convertible_to<const char*>;
    { t.Problem() } -> std::convertible_to<std::string>;
};

template <ConfigRecord T>
struct engine::FieldCodec<std::shared_ptr<T>> {
    static std::string TypeName() { return std::string("a ") + T::kName + " record (an object of its fields)"; }
    static void Read(const nlohmann::json& j, std::shared_ptr<T>& out, RefResolver& refs) {
        if (!j.is_object()) throw FieldTypeError("expected " + TypeName() + ", got " + DescribeJson(j));
        auto record = std::make_shared<T>();
        for (auto it = j.begin(); it != j.end(); ++it) {
            bool known = false;
            T::Describe([&](const char* name, auto member) {
                if (known || it.key() != name) return;
                known = true;
                try {
                    FieldCodec<std::remove_cvref_t<decltype(record.get()->*member)>>::Read(it.value(),
                                                                                         record.get()->*member, refs);
                } catch (const FieldTypeError& e) {
                    throw FieldTypeError(std::string(T::kName) + "." + name + ": " + e.what());
                }
            });
            if (!known) throw FieldTypeError(std::string(T::kName) + " has no field \"" + it.key() + "\"");
        }
        if (auto problem = record->Problem(); !problem.empty()) throw FieldTypeError(problem);
        out = std::move(record);
    }
    static void Copy(const std::shared_ptr<T>& from, std::shared_ptr<T>& to, const RefRemap&) { to = from; }
};
