#pragma once
// Reading the JSON files of the content folder (scenes, prefabs, assets, the build list).
//
//   SceneError          the one error a refused file gives: it names the file and the place in it
//   ReadJsonFile(path)  the whole file; a parse failure becomes a SceneError with line and column.
//                       Only a regular file of at most kMostJsonFileBytes is read (a pipe or a
//                       device is refused at once), and text nested deeper than kMostJsonDepth
//                       (engine/core/JsonDepth.h) is refused before it is parsed
//   ParseJsonText(t, p) the same for text already read, `p` naming where it came from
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

inline constexpr std::size_t kMostJsonFileBytes = std::size_t{64} << 20;  // 64 MiB

[[nodiscard]] nlohmann::json ReadJsonFile(const std::string& path);
[[nodiscard]] nlohmann::json ParseJsonText(const std::string& text, const std::string& path);

[[nodiscard]] std::string ContentPath(const std::string& contentRoot, const std::string& relativePath);

}  // namespace engine
