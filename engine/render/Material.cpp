/*
 * Holds a runtime's materials in one name-sorted map that starts from a fixed built-in table and
 * can be extended from JSON files. Callers share the material objects through shared_ptr, so
 * whether an entry is edited in place or swapped decides who sees a change. LoadFolder edits
 * existing entries in place and adds new names; Add and Reset swap the objects, and whoever holds
 * an old one keeps it unchanged.
 */
#include "engine/render/Material.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/EngineContext.h"
#include "engine/core/FilePath.h"
#include "engine/core/FileText.h"
#include "engine/core/JsonDepth.h"
#include "engine/scene_io/FieldCodec.h"

namespace engine {
namespace {

// Maps 0 to 255 onto 0 to 1 with full alpha and no colour-space conversion, so Rgb(255, 182, 193)
// is about (1, 0.71, 0.76).
constexpr Color Rgb(int r, int g, int b) { return {r / 255.0f, g / 255.0f, b / 255.0f, 1}; }

void AddBuiltIns(std::map<std::string, std::shared_ptr<Material>, std::less<>>& out) {
    const auto add = [&out](const char* name, const char* shader, Color color, const char* texture = "") {
        out[name] = std::make_shared<Material>(name, shader, color, texture);
    };
    add("default", "lit", Rgb(255, 255, 255));
    add("ground", "ground", Rgb(247, 214, 160));
    add("street", "lit", Rgb(150, 160, 178));
    add("sidewalk", "lit", Rgb(232, 220, 205));
    add("grass", "lit", Rgb(150, 214, 120));
    add("wall", "lit", Rgb(226, 140, 110));
    add("building", "lit", Rgb(255, 255, 255));
    add("building_see_through", "see_through", Rgb(255, 255, 255));
    add("building_pink", "lit", Rgb(255, 182, 193));
    add("building_mint", "lit", Rgb(170, 230, 205));
    add("building_sky", "lit", Rgb(165, 205, 245));
    add("building_butter", "lit", Rgb(255, 229, 150));
    add("building_lilac", "lit", Rgb(205, 185, 240));
    add("building_peach", "lit", Rgb(255, 200, 160));
    add("roof", "lit", Rgb(250, 244, 236));
    add("window", "lit", Rgb(190, 225, 250));
    add("car_police", "lit", Rgb(40, 90, 200));
    add("car_white", "lit", Rgb(245, 245, 250));
    add("car_red", "lit", Rgb(230, 60, 70));
    add("glass", "lit", Rgb(70, 90, 120));
    add("tyre", "lit", Rgb(50, 50, 56));
    add("siren", "unlit", Rgb(255, 40, 40));
    add("character_leader", "lit", Rgb(255, 200, 30));
    add("character_bystander", "lit", Rgb(150, 160, 180));
    add("character_follower", "lit", Rgb(255, 130, 40));
    add("character_officer", "lit", Rgb(40, 70, 160));
    add("billboard", "unlit", Rgb(255, 255, 255), "poster_heart");
    add("finish_line", "unlit", Rgb(255, 255, 255), "checker");
    add("fill_ring", "fill_ring", Rgb(80, 230, 90));
    add("particle", "sprite", Rgb(255, 255, 255));
    add("tree", "lit", Rgb(110, 200, 110));
    add("trunk", "lit", Rgb(150, 105, 70));
}

}  // namespace

// The result depends on which EngineContext is current at the call, so a reference kept across a
// context switch still means the earlier runtime's library.
MaterialLibrary& MaterialLibrary::Shared() { return EngineContext::Current().Own<MaterialLibrary>(); }

MaterialLibrary::MaterialLibrary() { AddBuiltIns(_materials); }

std::shared_ptr<Material> MaterialLibrary::Get(std::string_view name) const {
    // The map's transparent comparison takes the string_view as it is, without building a
    // std::string.
    auto it = _materials.find(name);
    return it == _materials.end() ? nullptr : it->second;
}

std::vector<std::string> MaterialLibrary::Names() const {
    std::vector<std::string> names;
    for (const auto& [name, material] : _materials) names.push_back(name);
    return names;
}

// The material must not be null. Its name is copied as the key, so changing Name later does not
// move the entry.
void MaterialLibrary::Add(std::shared_ptr<Material> material) {
    const std::string name = material->Name;
    _materials[name] = std::move(material);
}

// Files are applied one at a time, so a MaterialError leaves the files before it in effect, while
// the failing one changes nothing.
void MaterialLibrary::LoadFolder(const std::string& folder) {
    if (KindOfFile(folder) != FileKind::Folder) return;  // a content folder without materials uses the built-ins
    std::vector<std::string> files;
    for (const std::string& name : FolderEntries(folder))
        if (PathExtension(name) == ".json") files.push_back(JoinPath(folder, name));
    for (const std::string& file : files) {
        // An unreadable file turns into empty text, which is not valid JSON, so it also ends in a
        // MaterialError.
        const std::string text = ReadFileText(file).value_or(std::string());
        if (const auto deep = FindTooDeepJson(text)) throw MaterialError(file + ": " + deep->Describe());
        nlohmann::json j;
        try {
            j = nlohmann::json::parse(text);
        } catch (const nlohmann::json::exception& e) {
            throw MaterialError(file + ": not JSON: " + e.what());
        }
        if (!j.is_object()) throw MaterialError(file + ": expected an object, got " + DescribeJson(j));
        const std::string name = PathStem(file);
        auto base = Get(name);
        // Edits go to a clone, so an error halfway through the keys cannot leave a shared material
        // partly changed. Keys the file omits keep the existing values: a grass.json with only
        // MainTexture keeps the shader and colour of "grass".
        auto material = base ? base->Clone() : std::make_shared<Material>(name, "lit", Color{});
        for (const auto& [key, value] : j.items()) {
            // A FieldTypeError says what is wrong with the value; the handler adds the file and
            // key before passing it on as a MaterialError.
            try {
                if (key == "Shader") {
                    if (!value.is_string()) throw FieldTypeError("expected a string, got " + DescribeJson(value));
                    material->Shader = value.get<std::string>();
                } else if (key == "MainColor") {
                    float c[4];
                    ReadFloats(value, c, 4, "[r, g, b, a]");
                    material->MainColor = {c[0], c[1], c[2], c[3]};
                } else if (key == "MainTexture") {
                    if (!value.is_string()) throw FieldTypeError("expected a string, got " + DescribeJson(value));
                    material->MainTexture = value.get<std::string>();
                } else {
                    throw FieldTypeError("unknown key; a material has Shader, MainColor and MainTexture");
                }
            } catch (const FieldTypeError& e) {
                throw MaterialError(file + ": \"" + key + "\": " + e.what());
            }
        }
        if (base) {
            // Replace in place, so that anything already holding the built-in sees the file's values.
            base->Shader = material->Shader;
            base->MainColor = material->MainColor;
            base->MainTexture = material->MainTexture;
        } else {
            Add(std::move(material));
        }
    }
}

// Builds new objects, so pointers taken before the reset still refer to the old materials and have
// to be fetched again.
void MaterialLibrary::Reset() {
    _materials.clear();
    AddBuiltIns(_materials);
}

}  // namespace engine
