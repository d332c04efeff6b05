#pragma once
// Reading the JSON files of the content folder (scenes, prefabs, assets, the build list).
//
//   SceneError          the one error a refused file gives: it names the file and the place in it
//   ReadJsonFile(path)  the whole file; a parse failure becomes a SceneError with line and column
//   ContentPath(r, p)   the file `p` names under the content folder `r`, or a SceneError when `p` is
//                       empty, absolute or leads out of the folder

#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {

class SceneError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

[[nodiscard]] nlohmann::json ReadJsonFile(const std::string& path);

[[nodiscard]] std::string ContentPath(const std::string& contentRoot, const std::string& relativePath);

}  // namespace engine
