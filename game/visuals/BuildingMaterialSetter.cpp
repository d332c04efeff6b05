#include "game/visuals/BuildingMaterialSetter.h"

#include "engine/core/Log.h"
#include "game/EngineParts.h"
#include "game/visuals/MaterialsSetter.h"

using Template::Scripts::DI::In;

const engine::ClassDesc& BuildingMaterialSetter::Desc() {
    static const engine::ClassDesc desc =
        engine::ClassDesc::Of<BuildingMaterialSetter, Template::Scripts::DI::InjectedMono>("BuildingMaterialSetter")
            .Slot("_materialsSetter", &BuildingMaterialSetter::_materialsSetter, In);
    return desc;
}

void BuildingMaterialSetter::OnFirstFrame() {
    renderers = Parts().Renderers(Owner(), true);
    const std::string& simple = _materialsSetter->simpleShader();
    for (const auto& r : renderers)
        if (r) Parts().SetMaterial(*r, simple);
}

void BuildingMaterialSetter::MakeTransparent() {
    engine::Log::Info("Transparent");
    const std::string& transparent = _materialsSetter->transparentShader();
    for (const auto& r : renderers) {
        if (!r) continue;
        Parts().SetMaterial(*r, transparent);
        Parts().SetOverride(*r, "_Color", engine::Color{1, 1, 1, 0});
    }
}

void BuildingMaterialSetter::MakeNormal() {
    engine::Log::Info("Normal");
    // The "_Color" override stays on the renderers; the opaque material does not read it.
    const std::string& simple = _materialsSetter->simpleShader();
    for (const auto& r : renderers)
        if (r) Parts().SetMaterial(*r, simple);
}
