#pragma once
// A whole file read into memory through the C library. The stream library is not used for it: in
// the web build it brings the locale machinery (money, time and wide-character facets) with it,
// about a tenth of the page's code.

#include <optional>
#include <string>

namespace engine {

// The file's bytes as they are; nothing when it cannot be opened or a read fails.
[[nodiscard]] std::optional<std::string> ReadFileText(const std::string& path);

}  // namespace engine
