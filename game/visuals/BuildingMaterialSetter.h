#pragma once
// A building that may hide the leader: switches all its renderers (collected on its first frame,
// with those of its active children) between the opaque and the see-through shared material, on
// request of the camera rig. Sits on the object that carries the building's collider.

#include <vector>

#include "engine/render/Renderer.h"
#include "engine/core/ClassDesc.h"
#include "template/di/InjectedMono.h"

class MaterialsSetter;

class BuildingMaterialSetter : public Template::Scripts::DI::InjectedMono {
public:
    static const engine::ClassDesc& Desc();
    const engine::ClassDesc& GetDesc() const override { return Desc(); }

    void OnFirstFrame() override;
    void MakeTransparent();
    void MakeNormal();

    [[nodiscard]] const std::vector<engine::Ref<engine::Renderer>>& Renderers() const noexcept { return renderers; }

private:
    engine::Ref<MaterialsSetter> _materialsSetter;
    std::vector<engine::Ref<engine::Renderer>> renderers;
};
