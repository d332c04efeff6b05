#include "engine/render/Renderer.h"

#include "engine/anim/SceneRoster.h"

namespace engine {

const ClassDesc& Renderer::Desc() {
    static const ClassDesc desc = ClassDesc::Of<Renderer, Component>("Renderer")
                                      .Builtin()
                                      .Field("Material", &Renderer::_material)
                                      .Field("Tint", &Renderer::Tint)
                                      .Field("CastShadow", &Renderer::CastShadow);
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

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    _material = std::move(material);
    _own.reset();
}

Material& Renderer::OwnMaterial() {
    if (!_own) _own = (_material ? *_material : DrawnMaterial()).Clone();
    return *_own;
}

const Material& Renderer::DrawnMaterial() const {
    if (_own) return *_own;
    if (_material) return *_material;
    static const std::shared_ptr<Material> fallback = MaterialLibrary::Shared().Get("default");
    return *fallback;
}

void Renderer::SetPropertyBlock(const MaterialPropertyBlock& block) {
    _block = block;
    _angle = block.GetFloat("_Angle", 0);
    _hasColor = block.HasColor("_Color");
    _color = block.GetColor("_Color", {1, 1, 1, 1});
}

void Renderer::OnActivation() { SceneRoster<Renderer>::Join(*this); }
void Renderer::OnDeactivation() { SceneRoster<Renderer>::Leave(*this); }

}  // namespace engine
