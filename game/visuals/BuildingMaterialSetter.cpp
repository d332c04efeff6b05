/*
 * Looks up a material by the name MaterialsSetter holds and gives it to each live renderer in a
 * stored list. The first frame fills that list and applies the opaque material; later switches
 * reuse it, so before then they change no renderer.
 */
#include "game/visuals/BuildingMaterialSetter.h"

#include "engine/core/Log.h"
#include "engine/render/RenderData.h"
#include "game/visuals/MaterialsSetter.h"

using Template::Scripts::DI::In;

const engine::ClassDesc& BuildingMaterialSetter::Desc() {
    static const engine::ClassDesc desc =
        engine::ClassDesc::Of<BuildingMaterialSetter, Template::Scripts::DI::InjectedMono>("BuildingMaterialSetter")
            .Slot("_materialsSetter", &BuildingMaterialSetter::_materialsSetter, In);
    return desc;
}

namespace {

// The shared material of that name; an unknown name is reported and leaves the renderers as they are.
std::shared_ptr<engine::Material> Named(const std::string& name) {
    auto m = engine::MaterialLibrary::Shared().Get(name);
    if (!m) engine::Log::Error("no material named \"" + name + "\"");
    return m;
}

void SetAll(const std::vector<engine::Ref<engine::Renderer>>& renderers, const std::string& name) {
    // Looked up once for the whole list, so all the renderers share one material object.
    auto material = Named(name);
    if (!material) return;
    for (const auto& r : renderers)
        if (r) r->SetSharedMaterial(material);
}

}  // namespace

void BuildingMaterialSetter::OnFirstFrame() {
    // Collected this one time: a renderer added to the building later is not switched.
    renderers = Owner().GetComponentsInChildren<engine::Renderer>(false);
    // Reads just an authored name, so it does not matter whether MaterialsSetter has had its own
    // first frame yet.
    SetAll(renderers, _materialsSetter->simpleShader());
}

void BuildingMaterialSetter::MakeTransparent() {
    engine::Log::Info("Transparent");
    SetAll(renderers, _materialsSetter->transparentShader());
    engine::MaterialPropertyBlock block;
    for (const auto& r : renderers) {
        if (!r) continue;
        // Reading the renderer's block first keeps its other overrides when the block is written
        // back with the new colour.
        r->GetPropertyBlock(block);
        block.SetColor("_Color", engine::Color{1, 1, 1, 0});
        r->SetPropertyBlock(block);
    }
}

void BuildingMaterialSetter::MakeNormal() {
    engine::Log::Info("Normal");
    // The "_Color" override stays on the renderers; the opaque material does not read it.
    SetAll(renderers, _materialsSetter->simpleShader());
}
