#pragma once
// Scene files, prefab files and the build list.
//
// A scene file:
//   {"objects": [
//     {"id": 1, "name": "Root", "tag": "Untagged", "layer": 0, "active": true, "parent": null,
//      "position": [0, 0, 0], "rotation": [0, 0, 0, 1], "euler": [0, 90, 0], "scale": [1, 1, 1],
//      "components": [{"id": 2, "type": "MonoDI", "fields": {"Speed": 2.5, "Target": 7, "Config": "configs/a.json"}}]}
//   ]}
// Every object and component carries an id unique in the file; references name those ids.
// Only "id" and "name" are required. Objects may be listed in any order; siblings keep file order.
// AssetRef fields name asset files by their path under the content folder (see AssetLibrary.h).
//
// A prefab file holds one object with its children and components, in the same format; exactly one
// of its objects has no parent. Its ids are its own: they never meet the ids of the scene that
// places it. A scene (or another prefab) places it with an entry of its object list:
//   {"id": 40, "prefab": "prefabs/bystander.json", "name": "Bystander 1", "parent": 3,
//    "position": [...], "rotation": [...] or "euler": [...], "scale": [...], "tag": ..., "layer": ..., "active": ...,
//    "overrides": {"NeutralAI": {"fields": {"Speed": 4}},
//                  "Model/AnimationController": {"enabled": false, "fields": {"Waypoints": [12, 13]}}}}
// The entry's id names the placed object in the placing file; the keys it gives replace the
// prefab object's own. An override names a component by its type, on the placed object or on a
// descendant reached by child names ("Model/Arm/Type"), the first of that type when there are
// several; its field values are read as the placing file's, so references name the placing file's
// ids. Overrides of an outer file apply after those of the prefabs it places. A prefab may place
// other prefabs, never itself.
//
// The content folder, which asset and prefab paths start from: the one set on the loader, else the
// nearest folder above the scene file that holds a build list (build.json), else the scene file's
// own folder.
//
// The build list, content/build.json: {"scenes": ["boot.json", "level1.json", ...]}, boot scene first,
// paths relative to the build list's folder.
//
// A bad file is refused with one SceneError naming the file (and the prefab file), the object, the
// component and the field. Rules of a component class (ClassDesc::Check) run once its fields are read.

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Scene.h"
#include "engine/core/SceneSource.h"
#include "engine/scene_io/AssetLibrary.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/scene_io/JsonFile.h"

namespace engine {

class SceneLoader {
public:
    explicit SceneLoader(const ComponentRegistry& registry, AssetLibrary& assets = AssetLibrary::Shared())
        : _registry(registry), _assets(assets) {}

    void SetContentRoot(std::string folder) { _contentRoot = std::move(folder); }

    void LoadInto(Scene& scene, const std::string& path) const;
    void LoadJson(Scene& scene, const nlohmann::json& file, const std::string& label) const;

private:
    friend class SceneBuildSteps;
    [[nodiscard]] std::string ContentRootFor(const std::string& scenePath) const;

    const ComponentRegistry& _registry;
    AssetLibrary& _assets;
    std::string _contentRoot;
};

// LoadInto over several calls, for a caller that must not hold its thread for a whole scene (a
// page): the file is read and parsed, then its objects are made some at a time, the hierarchy set,
// the fields read some at a time, the overrides and the rules applied, in the order LoadInto takes,
// so that the scene comes out the same. Step returns true once the scene is built; a refusal
// (SceneError) comes from the step that finds it, and leaves the scene half built, to be dropped.
// The loader and the scene must outlive the steps.
class SceneBuildSteps {
public:
    SceneBuildSteps(const SceneLoader& loader, Scene& scene, std::string path);
    SceneBuildSteps(SceneBuildSteps&&) noexcept;
    SceneBuildSteps& operator=(SceneBuildSteps&&) noexcept;
    ~SceneBuildSteps();

    [[nodiscard]] bool Step();

private:
    struct Steps;
    std::unique_ptr<Steps> _steps;
};

// Reads content/build.json into scene sources; throws SceneError when it is missing or malformed.
[[nodiscard]] std::vector<SceneSource> ReadBuildList(const std::string& path);

}  // namespace engine
