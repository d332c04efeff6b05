#pragma once
// Scene files and the build list.
//
// A scene file:
//   {"objects": [
//     {"id": 1, "name": "Root", "tag": "Untagged", "layer": 0, "active": true, "parent": null,
//      "position": [0, 0, 0], "rotation": [0, 0, 0, 1], "euler": [0, 90, 0], "scale": [1, 1, 1],
//      "components": [{"id": 2, "type": "MonoDI", "fields": {"Speed": 2.5, "Target": 7}}]}
//   ]}
// Every object and component carries an id unique in the file; references name those ids.
// Only "id" and "name" are required. Objects may be listed in any order; siblings keep file order.
//
// The build list, content/build.json: {"scenes": ["boot.json", "level1.json", ...]}, boot scene first,
// paths relative to the build list's folder.
//
// A bad file is refused with one SceneError naming the file, the object, the component and the field.

#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Scene.h"
#include "engine/core/SceneSource.h"
#include "engine/scene_io/ComponentRegistry.h"

namespace engine {

class SceneError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SceneLoader {
public:
    explicit SceneLoader(const ComponentRegistry& registry) : _registry(registry) {}

    void LoadInto(Scene& scene, const std::string& path) const;
    void LoadJson(Scene& scene, const nlohmann::json& file, const std::string& label) const;

private:
    const ComponentRegistry& _registry;
};

// Reads content/build.json into scene sources; throws SceneError when it is missing or malformed.
[[nodiscard]] std::vector<SceneSource> ReadBuildList(const std::string& path);

// Reads a whole JSON file; a parse failure becomes a SceneError with line and column.
[[nodiscard]] nlohmann::json ReadJsonFile(const std::string& path);

}  // namespace engine
