/*
 * Works out which material a renderer draws with and registers the renderer classes' authored
 * fields. DrawnMaterial tries the renderer's own copy, then the shared material, resolved by name
 * and cached, then "default". Authored override strings are parsed at creation and go through
 * SetPropertyBlock, the one place that writes the block and so keeps the cached angle and colour
 * in step with it. Activation joins the scene roster and deactivation leaves it.
 */
#include "engine/render/Renderer.h"

#include <cstdlib>

#include "engine/anim/SceneRoster.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace engine {

const ClassDesc& Renderer::Desc() {
    static const ClassDesc desc = ClassDesc::Of<Renderer, Component>("Renderer")
                                      .Builtin()
                                      .Field("Material", &Renderer::_materialName)
                                      .Field("Tint", &Renderer::Tint)
                                      .Field("CastShadow", &Renderer::CastShadow)
                                      .Field("Overrides", &Renderer::Overrides)
                                      .Check([](const Renderer& r, RuleCheck& check) {
                                          // An empty name passes because DrawnMaterial then falls
                                          // back to "default"; any other name must resolve in the
                                          // library.
                                          check.Require(r._materialName.empty() || MaterialLibrary::Shared().Get(r._materialName),
                                                        "Material",
                                                        "there is no material named \"" + r._materialName +
                                                            "\" (built in, or a file content/materials/NAME.json)");
                                      });
    return desc;
}

const ClassDesc& MeshRenderer::Desc() {
    static const ClassDesc desc = ClassDesc::Of<MeshRenderer, Renderer>("MeshRenderer")
                                      .Field("Mesh", &MeshRenderer::Mesh)
                                      .Field("Size", &MeshRenderer::Size)
                                      .Field("Offset", &MeshRenderer::Offset);
    return desc;
}

const ClassDesc& SpriteRenderer::Desc() {
    static const ClassDesc desc = ClassDesc::Of<SpriteRenderer, Renderer>("SpriteRenderer")
                                      .Field("Sprite", &SpriteRenderer::Sprite)
                                      .Field("Size", &SpriteRenderer::Size)
                                      .Field("Billboard", &SpriteRenderer::Billboard);
    return desc;
}

std::shared_ptr<Material> Renderer::SharedMaterial() const {
    // Both names start empty, so an unset material costs no lookup. A failed lookup is cached as
    // null and tried again only after the name changes.
    if (_resolvedName != _materialName) {
        _material = _materialName.empty() ? nullptr : MaterialLibrary::Shared().Get(_materialName);
        _resolvedName = _materialName;
    }
    return _material;
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    _materialName = material ? material->Name : std::string();
    // Marking the name as resolved makes SharedMaterial return this very pointer instead of asking
    // the library.
    _resolvedName = _materialName;
    _material = std::move(material);
    _own.reset();
}

Material& Renderer::OwnMaterial() {
    // SetSharedMaterial drops this copy, so a reference returned from here must not be kept across
    // that call.
    if (!_own) _own = DrawnMaterial().Clone();
    return *_own;
}

const Material& Renderer::DrawnMaterial() const {
    if (_own) return *_own;
    // The reference outlives the local pointer because _material holds the same object.
    if (const auto shared = SharedMaterial()) return *shared;
    // The runtime's library keeps "default" (a content file may replace it, never remove it).
    return *MaterialLibrary::Shared().Get("default");
}

void Renderer::SetPropertyBlock(const MaterialPropertyBlock& block) {
    _block = block;
    _angle = block.GetFloat("_Angle", 0);
    _hasColor = block.HasColor("_Color");
    _color = block.GetColor("_Color", {1, 1, 1, 1});
}

namespace {

// "name=v" or "name=r,g,b,a", numbers only.
bool ReadOverride(const std::string& entry, MaterialPropertyBlock& block) {
    const std::size_t eq = entry.find('=');
    if (eq == std::string::npos || eq == 0) return false;
    const std::string name = entry.substr(0, eq);
    float values[4];
    int count = 0;
    const char* at = entry.c_str() + eq + 1;
    while (*at && count < 4) {
        char* end = nullptr;
        values[count++] = std::strtof(at, &end);
        // strtof leaves end at the start when it finds no number; in "a=1,,2" the gap would
        // otherwise count as a 0.
        if (end == at) return false;
        at = end;
        if (*at == ',') ++at;
        else if (*at) return false;
    }
    if (*at) return false;
    // The block is first written here, after the whole entry has been read, so a rejected entry
    // leaves it unchanged.
    if (count == 1) block.SetFloat(name, values[0]);
    else if (count == 4) block.SetColor(name, {values[0], values[1], values[2], values[3]});
    else return false;
    return true;
}

}  // namespace

void Renderer::OnCreation() {
    if (Overrides.empty()) return;
    // Starting from the current block keeps values set before creation that no override names.
    MaterialPropertyBlock block = _block;
    for (const std::string& entry : Overrides)
        if (!ReadOverride(entry, block))
            Log::Error(std::string(ClassName()) + " on \"" + Owner().Name() + "\": the override \"" + entry +
                       "\" is not \"name=number\" or \"name=r,g,b,a\"; it is skipped");
    SetPropertyBlock(block);
}

void Renderer::OnActivation() { SceneRoster<Renderer>::Join(*this); }
void Renderer::OnDeactivation() { SceneRoster<Renderer>::Leave(*this); }

}  // namespace engine
