#pragma once
// Renderers: built-in components that put their object on screen.
//
//   Renderer                 the base: a shared material, the renderer's own copy of it, a tint and
//                            per-renderer shader parameter overrides
//     SharedMaterial / SetSharedMaterial   the shared asset it draws with (setting one drops its own copy);
//                            a copy made by Instantiate finds its shared material by the same name
//     OwnMaterial            its own copy of the material, made on first use; from then on it draws with
//                            the copy, and changes to it reach this renderer only
//     DrawnMaterial          what it draws with: its own copy, the shared material, or "default"
//     GetPropertyBlock / SetPropertyBlock  copies of its overrides ("_Angle", "_Color")
//     Angle / OverrideColor  the overrides the shaders read, kept at hand for the draw path
//   MeshRenderer             a named built-in mesh, sized and offset in its object's space
//   SpriteRenderer           a named picture on a quad, facing the camera unless told otherwise
//
// Authored fields:
//   Renderer:       Material (a material's name), Tint (multiplies the material's colour),
//                   CastShadow (a soft blob shadow on the ground under it), Overrides (starting
//                   shader parameter overrides: "_Angle=1.5", "_Color=1,1,1,0.3"; one that does not
//                   read is logged as an error naming the object, and skipped)
//   MeshRenderer:   Mesh (a name below), Size (scales the mesh along its object's axes), Offset
//   SpriteRenderer: Sprite (a picture's name, see Texture.h), Size (width, height), Billboard
//
// Meshes (unit sized, centred on the origin unless said, y up, front along +z):
//   "box"          1 × 1 × 1 cube                    "rounded_box"   1 × 1 × 1 with rounded edges and corners
//   "cylinder"     radius 0.5, height 1              "capsule"       radius 0.5, height 2
//   "sphere"       radius 0.5                        "quad"          1 × 1 in the x–y plane, facing +z
//   "plane"        1 × 1 in the x–z plane, facing up  "building"      a rounded block 1 × 1 × 1 standing on
//                                                                      y = 0, with window rows and a roof rim
//   "car"          a rounded car body 2 × 1.4 × 4 on y = 0 (police cars: material "car_police")
//   "tree"         a round tree 1.6 wide, 3 high on y = 0
//   "character"    a person about 1.8 high standing on y = 0: legs, body in the material's colour, arms,
//                  a big head; posed from the AnimationController on the same object
//   "character_officer"   the same with an officer's cap
//   "sign"         a placard on a pole 1.6 high, picture from the material's MainTexture
//   "finish_line"  a 1 × 1 strip in the x–z plane with the checker picture and two posts

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationController.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/core/ClassDesc.h"

namespace engine {

enum class RendererKind : std::uint8_t { Mesh, Sprite };
struct Texture;

// What the draw list looked up for a renderer by name, kept between frames so that a frame reads
// no name twice. Not authored; the draw list checks each entry against the names it came from.
struct RendererLookups {
    std::string meshName;
    int mesh = -1;                      // a MeshId, or -1 for a name that is not one
    const void* material = nullptr;     // the material the entries below were read from
    std::string shader;
    int mode = 0;
    std::string texture;
    const Texture* picture = nullptr;
    Ref<AnimationController> animator;
    bool animatorLooked = false;
    int batch = -1;                     // where its instances went last frame
};

class Renderer : public Component {
public:
    static const ClassDesc& Desc();
    const ClassDesc& GetDesc() const override { return Desc(); }
    [[nodiscard]] virtual RendererKind Kind() const noexcept = 0;

    Color Tint{1, 1, 1, 1};
    bool CastShadow = false;
    std::vector<std::string> Overrides;

    [[nodiscard]] std::shared_ptr<Material> SharedMaterial() const;
    void SetSharedMaterial(std::shared_ptr<Material> material);
    Material& OwnMaterial();
    [[nodiscard]] bool HasOwnMaterial() const noexcept { return static_cast<bool>(_own); }
    [[nodiscard]] const Material& DrawnMaterial() const;

    void GetPropertyBlock(MaterialPropertyBlock& out) const { out = _block; }
    void SetPropertyBlock(const MaterialPropertyBlock& block);
    [[nodiscard]] float Angle() const noexcept { return _angle; }
    [[nodiscard]] bool HasOverrideColor() const noexcept { return _hasColor; }
    [[nodiscard]] Color OverrideColor() const noexcept { return _color; }

    void OnCreation() override;
    void OnActivation() override;
    void OnDeactivation() override;

    mutable RendererLookups lookups;

private:
    std::string _materialName;                      // authored; resolved through the MaterialLibrary
    mutable std::shared_ptr<Material> _material;    // the material of that name, once looked up
    mutable std::string _resolvedName;
    std::shared_ptr<Material> _own;
    MaterialPropertyBlock _block;
    float _angle = 0;
    bool _hasColor = false;
    Color _color{1, 1, 1, 1};
};

class MeshRenderer : public Renderer {
public:
    static const ClassDesc& Desc();
    const ClassDesc& GetDesc() const override { return Desc(); }
    [[nodiscard]] RendererKind Kind() const noexcept override { return RendererKind::Mesh; }

    std::string Mesh = "box";
    Vec3 Size{1, 1, 1};
    Vec3 Offset{};
};

class SpriteRenderer : public Renderer {
public:
    static const ClassDesc& Desc();
    const ClassDesc& GetDesc() const override { return Desc(); }
    [[nodiscard]] RendererKind Kind() const noexcept override { return RendererKind::Sprite; }

    std::string Sprite;
    Vec2 Size{1, 1};
    bool Billboard = true;
};

}  // namespace engine
