#pragma once
// One crowd slot: where it is, and whether it has been given to a bystander. Scene files may list
// slots as {"TargetTransform": id, "IsTarget": false}.

#include <memory>

#include "engine/core/SceneObject.h"
#include "engine/scene_io/FieldCodec.h"

struct Targets {
    engine::Ref<engine::SceneObject> TargetTransform;  // followers run to its current position
    bool IsTarget = false;                             // handed out; never given back
};

template <>
struct engine::FieldCodec<std::shared_ptr<Targets>> {
    static std::string TypeName() { return "a crowd slot {\"TargetTransform\": id, \"IsTarget\": bool}"; }
    static void Read(const nlohmann::json& j, std::shared_ptr<Targets>& out, RefResolver& refs) {
        if (!j.is_object()) throw FieldTypeError("expected " + TypeName() + ", got " + DescribeJson(j));
        auto slot = std::make_shared<Targets>();
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (it.key() == "TargetTransform")
                FieldCodec<Ref<SceneObject>>::Read(it.value(), slot->TargetTransform, refs);
            else if (it.key() == "IsTarget")
                FieldCodec<bool>::Read(it.value(), slot->IsTarget, refs);
            else
                throw FieldTypeError("a crowd slot has no field \"" + it.key() + "\"");
        }
        out = std::move(slot);
    }
    static void Copy(const std::shared_ptr<Targets>& from, std::shared_ptr<Targets>& to, const RefRemap& remap) {
        if (!from) {
            to.reset();
            return;
        }
        to = std::make_shared<Targets>();
        FieldCodec<Ref<SceneObject>>::Copy(from->TargetTransform, to->TargetTransform, remap);
        to->IsTarget = from->IsTarget;
    }
};
