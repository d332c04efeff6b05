/*
 * Resets the main colour of each listed material in the shared library, so whatever draws with
 * that material sees the change. The opaque and see-through names are not reset here unless they
 * are also in the list.
 */
#include "game/visuals/MaterialsSetter.h"

#include "engine/core/Log.h"
#include "engine/render/Material.h"

const engine::ClassDesc& MaterialsSetter::Desc() {
    static const engine::ClassDesc desc =
        engine::ClassDesc::Of<MaterialsSetter, Template::Scripts::DI::InjectedMono>("MaterialsSetter")
            .Field("_materials", &MaterialsSetter::_materials)
            .Field("_simpleShader", &MaterialsSetter::_simpleShader)
            .Field("_transparentShader", &MaterialsSetter::_transparentShader);
    return desc;
}

void MaterialsSetter::OnFirstFrame() {
    for (const auto& name : _materials) {
        // An unknown name is logged and the loop goes on with the rest.
        if (auto m = engine::MaterialLibrary::Shared().Get(name))
            m->MainColor = engine::Color{1, 1, 1, 1};
        else
            engine::Log::Error("no material named \"" + name + "\"");
    }
}
