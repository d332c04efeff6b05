#pragma once
// The scene's two shared building materials (opaque and see-through), and a list of shared materials
// whose main colour is reset to opaque white when the level starts. Materials are named.

#include <string>
#include <vector>

#include "engine/core/ClassDesc.h"
#include "template/di/InjectedMono.h"

class MaterialsSetter : public Template::Scripts::DI::InjectedMono {
public:
    static const engine::ClassDesc& Desc();
    const engine::ClassDesc& GetDesc() const override { return Desc(); }

    void OnFirstFrame() override;

    [[nodiscard]] const std::string& simpleShader() const noexcept { return _simpleShader; }
    [[nodiscard]] const std::string& transparentShader() const noexcept { return _transparentShader; }

    // Authored
    std::vector<std::string> _materials;
    std::string _simpleShader;
    std::string _transparentShader;
};
