#include "game/visuals/MaterialsSetter.h"

#include "game/EngineParts.h"

const engine::ClassDesc& MaterialsSetter::Desc() {
    static const engine::ClassDesc desc =
        engine::ClassDesc::Of<MaterialsSetter, Template::Scripts::DI::InjectedMono>("MaterialsSetter")
            .Field("_materials", &MaterialsSetter::_materials)
            .Field("_simpleShader", &MaterialsSetter::_simpleShader)
            .Field("_transparentShader", &MaterialsSetter::_transparentShader);
    return desc;
}

void MaterialsSetter::OnFirstFrame() {
    for (const auto& material : _materials) Parts().SetMainColor(material, engine::Color{1, 1, 1, 1});
}
