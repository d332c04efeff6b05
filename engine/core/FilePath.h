#pragma once
// Paths as plain strings, and the few facts about files the engine asks the disk for. The standard
// file system library is not used: in the web build it costs some kilobytes of the page's code
// for the handful of calls made here. The path maths follows that library's rules for paths with
// '/' separators, so a path built here reads as it did there (a folder "a/b/.." normalises to "a/").

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// Path maths: strings only, the disk is not asked.
[[nodiscard]] std::string JoinPath(const std::string& folder, const std::string& name);  // folder/name; name if absolute
[[nodiscard]] std::string ParentPath(const std::string& path);     // "a/b.json" -> "a", "a" -> "", "/a" -> "/"
[[nodiscard]] std::string PathFileName(const std::string& path);   // "a/b.json" -> "b.json", "a/" -> ""
[[nodiscard]] std::string PathStem(const std::string& path);       // "a/b.json" -> "b", "a/.json" -> ".json"
[[nodiscard]] std::string PathExtension(const std::string& path);  // "a/b.json" -> ".json", "a/.json" -> ""
[[nodiscard]] std::string NormalPath(const std::string& path);     // "./a//b/../c" -> "a/c", "a/.." -> "."
[[nodiscard]] bool IsAbsolutePath(const std::string& path) noexcept;  // starts at the root: "/a"

// The disk.
enum class FileKind { Missing, File, Folder, Other };  // Other: a pipe, a device, a socket
[[nodiscard]] FileKind KindOfFile(const std::string& path);  // links followed; Missing when it cannot be asked
[[nodiscard]] std::optional<std::uint64_t> SizeOfFile(const std::string& path);  // bytes; nothing when unknown
[[nodiscard]] std::vector<std::string> FolderEntries(const std::string& folder);  // names, sorted; none when unreadable
// Absolute, links resolved as far as the path exists, the rest normalised; nothing when the disk
// refuses to say. A relative path none of whose names exist stays relative.
[[nodiscard]] std::optional<std::string> CanonicalPath(const std::string& path);

}  // namespace engine
