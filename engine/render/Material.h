#pragma once
// Materials: shared assets that say how a renderer's surface looks, and the library that names them.
//
//   Material                 Name, Shader, MainColor, MainTexture; shared by every renderer that uses it,
//                            so a change to a shared material reaches all of them
//   MaterialLibrary          the runtime's materials by name: the built-in table below, then
//                            content/materials/NAME.json files, which add names or replace built-ins
//     Shared()               the current runtime's library (its EngineContext owns it); two runtimes
//                            have two, so a change to one runtime's material leaves the other's alone
//     Get(name)              the material of that name, or nullptr
//     Names()                every name, sorted
//     LoadFolder(folder)     reads every NAME.json in a folder: {"Shader": "...", "MainColor": [r, g, b, a],
//                            "MainTexture": "..."}, each key optional; throws MaterialError naming the
//                            file and key that do not read
//     Reset()                back to the built-in table (tests)
//
// Scene files name materials: a component keeps the name in a string field and looks the material up
// here (a renderer's "Material" field does so, and a scene naming an unknown one is refused).
//
// Shaders the renderer knows:
//   "lit"          flat-shaded, directional light and ambient; "_Color" is not read
//   "see_through"  drawn after every opaque surface, back to front, with alpha MainColor.a × Tint.a ×
//                  "_Color".a, never below a faint outline, so a building stays a ghost rather than a hole
//   "fill_ring"    the recruiting ring: a radial fill from "_Angle" (0 empty, about 2.75 full), facing the camera
//   "sprite"       an unlit picture facing the camera, alpha blended
//   "unlit"        the main colour and picture, no light
//   "ground"       lit, with a faint tile pattern, for large floors
//
// Built-in materials (Shader, colour):
//   "default"               lit, white                    "ground"          ground, warm sand
//   "street"                lit, blue-grey                "sidewalk"        lit, light warm grey
//   "grass"                 lit, soft green               "wall"            lit, terracotta
//   "building"              lit, white (buildings take their pastel from the renderer's Tint)
//   "building_see_through"  see_through, white            "building_pink", "building_mint", "building_sky",
//   "building_butter", "building_lilac", "building_peach"   lit, the pastel palette
//   "roof"                  lit, warm white               "window"          lit, pale blue
//   "car_police"            lit, police blue              "car_white"       lit, white
//   "car_red"               lit, cherry red               "glass"           lit, dark blue-grey
//   "tyre"                  lit, charcoal                 "siren"           unlit, red
//   "character_leader"      lit, golden yellow            "character_bystander"  lit, grey-blue
//   "character_follower"    lit, leader's team orange     "character_officer"    lit, navy
//   "billboard"             unlit, white, picture "poster_heart"
//   "finish_line"           unlit, white, picture "checker"
//   "fill_ring"             fill_ring, bright green       "particle"        sprite, white
//   "tree"                  lit, leaf green               "trunk"           lit, bark brown

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class MaterialError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Material : public Object {
public:
    Material() = default;
    Material(std::string name, std::string shader, Color mainColor, std::string mainTexture = {})
        : Name(std::move(name)), Shader(std::move(shader)), MainColor(mainColor), MainTexture(std::move(mainTexture)) {}

    // A copy under the same name: what a renderer's own material starts as.
    [[nodiscard]] std::shared_ptr<Material> Clone() const {
        return std::make_shared<Material>(Name, Shader, MainColor, MainTexture);
    }

    std::string Name;
    std::string Shader = "lit";
    Color MainColor{1, 1, 1, 1};
    std::string MainTexture;
};

class MaterialLibrary {
public:
    MaterialLibrary();  // the built-in table
    [[nodiscard]] static MaterialLibrary& Shared();

    [[nodiscard]] std::shared_ptr<Material> Get(std::string_view name) const;
    [[nodiscard]] std::vector<std::string> Names() const;
    void Add(std::shared_ptr<Material> material);  // replaces one of the same name
    void LoadFolder(const std::string& folder);
    void Reset();

private:
    std::map<std::string, std::shared_ptr<Material>, std::less<>> _materials;
};

}  // namespace engine
