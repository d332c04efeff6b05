/*
 * Treats paths as '/'-separated strings and asks the disk through stat, realpath and opendir.
 * NormalPath splits a path into names, edits that list and joins it again, while the smaller
 * helpers cut the string directly. CanonicalPath uses both sides: it resolves the part of a path
 * that exists on disk, then appends and normalises the rest.
 */
#include "engine/core/FilePath.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>

#include <dirent.h>
#include <sys/stat.h>

namespace engine {
namespace {

// A path taken apart: whether it starts at the root, then its names; a trailing '/' is a last,
// empty name ("a/" is {"a", ""}), as the standard library counts it.
struct PathParts {
    bool root = false;
    std::vector<std::string> names;
};

// Runs of '/' leave no names, so "a//b" gives {"a", "b"}, and "/" gives a root without names.
PathParts Split(const std::string& path) {
    PathParts parts;
    parts.root = IsAbsolutePath(path);
    std::size_t at = 0;
    while (at < path.size()) {
        const std::size_t end = std::min(path.find('/', at), path.size());
        if (end > at) parts.names.push_back(path.substr(at, end - at));
        at = end + 1;
    }
    if (!parts.names.empty() && path.back() == '/') parts.names.emplace_back();
    return parts;
}

std::string Join(const PathParts& parts) {
    std::string path = parts.root ? "/" : "";
    for (std::size_t i = 0; i < parts.names.size(); ++i) {
        if (i > 0) path += '/';
        path += parts.names[i];
    }
    return path;
}

// Removes names [at, at + count); when they ended the path, the '/' before them stays as a
// trailing one ("a/b/.." leaves "a/").
void Remove(std::vector<std::string>& names, std::size_t at, std::size_t count) {
    // Must be taken before the erase, which changes the size it compares with.
    const bool last = at + count == names.size();
    names.erase(names.begin() + static_cast<std::ptrdiff_t>(at), names.begin() + static_cast<std::ptrdiff_t>(at + count));
    if (last && at > 0) names.emplace_back();
    // A lone empty name would be a trailing '/' with nothing before it: "./" ends as an empty
    // list, which NormalPath turns into ".".
    if (names.size() == 1 && names[0].empty()) names.clear();
}

enum class Stat { Found, Missing, Failed };

// ENOTDIR counts as missing, since nothing can lie below a plain file; other errors, such as
// refused access, stay apart so that CanonicalPath gives up on them.
Stat StatOf(const std::string& path, struct stat& info) {
    if (::stat(path.c_str(), &info) == 0) return Stat::Found;
    return errno == ENOENT || errno == ENOTDIR ? Stat::Missing : Stat::Failed;
}

std::optional<std::string> RealPath(const std::string& path) {
    // Given a null buffer, realpath allocates the result with malloc, so it must be released with
    // free.
    const std::unique_ptr<char, void (*)(void*)> real(::realpath(path.c_str(), nullptr), &std::free);
    if (!real) return std::nullopt;
    return std::string(real.get());
}

}  // namespace

bool IsAbsolutePath(const std::string& path) noexcept { return !path.empty() && path[0] == '/'; }

std::string JoinPath(const std::string& folder, const std::string& name) {
    // An empty folder must not add a '/', or a relative name would become an absolute one.
    if (folder.empty() || IsAbsolutePath(name)) return name;
    return folder.back() == '/' ? folder + name : folder + '/' + name;
}

std::string ParentPath(const std::string& path) {
    const std::size_t lastChar = path.find_last_not_of('/');
    if (lastChar == std::string::npos) return path;  // "" or the root alone
    // A trailing '/' ends the path with an empty name: its parent is the path up to the last name.
    if (path.back() == '/') return path.substr(0, lastChar + 1);
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return std::string();
    // Skips the whole run of slashes before the last name, so "a//b" gives "a"; when only slashes
    // precede it, one is kept and "//a" gives "/".
    const std::size_t end = path.find_last_not_of('/', slash);
    return end == std::string::npos ? path.substr(0, 1) : path.substr(0, end + 1);
}

std::string PathFileName(const std::string& path) {
    if (path.empty() || path.back() == '/') return std::string();
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string PathStem(const std::string& path) {
    const std::string name = PathFileName(path);
    if (name == "." || name == "..") return name;
    // Only the last dot splits: "a.tar.gz" has the stem "a.tar", and PathExtension takes the ".gz"
    // that remains.
    const std::size_t dot = name.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

std::string PathExtension(const std::string& path) {
    const std::string name = PathFileName(path);
    return name.substr(PathStem(path).size());
}

std::string NormalPath(const std::string& path) {
    if (path.find_first_not_of('/') == std::string::npos) return path;  // "" or the root alone, "//" as it is
    PathParts parts = Split(path);
    std::vector<std::string>& names = parts.names;
    // The "." names must go first: in "a/./.." the ".." would otherwise cancel the "." and leave
    // "a/" instead of ".".
    for (std::size_t i = 0; i < names.size();) {
        if (names[i] == ".") Remove(names, i, 1);
        else ++i;
    }
    // A name followed by "..", again and again: "a/b/../../c" is "c".
    for (bool removed = true; removed;) {
        removed = false;
        for (std::size_t i = 0; i + 1 < names.size(); ++i) {
            if (names[i] != ".." && !names[i].empty() && names[i + 1] == "..") {
                Remove(names, i, 2);
                removed = true;
                break;
            }
        }
    }
    // There is nothing above the root.
    while (parts.root && !names.empty() && names[0] == "..") Remove(names, 0, 1);
    // A final ".." carries no '/', so "../" and "../a/.." both give "..".
    if (names.size() >= 2 && names.back().empty() && names[names.size() - 2] == "..") names.pop_back();
    if (!parts.root && names.empty()) return ".";
    return Join(parts);
}

FileKind KindOfFile(const std::string& path) {
    struct stat info {};
    if (StatOf(path, info) != Stat::Found) return FileKind::Missing;
    if (S_ISREG(info.st_mode)) return FileKind::File;
    if (S_ISDIR(info.st_mode)) return FileKind::Folder;
    return FileKind::Other;
}

std::optional<std::uint64_t> SizeOfFile(const std::string& path) {
    struct stat info {};
    if (StatOf(path, info) != Stat::Found) return std::nullopt;
    return static_cast<std::uint64_t>(info.st_size);
}

std::vector<std::string> FolderEntries(const std::string& folder) {
    std::vector<std::string> names;
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), &::closedir);
    if (!dir) return names;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    // readdir promises no order, so the sort makes the result repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<std::string> CanonicalPath(const std::string& path) {
    struct stat info {};
    const Stat whole = StatOf(path, info);
    if (whole == Stat::Found) return RealPath(path);
    if (whole == Stat::Failed) return std::nullopt;
    // The leading names that exist are resolved on the disk, the rest appended as they are.
    const PathParts parts = Split(path);
    std::string known = parts.root ? "/" : "";
    std::size_t next = 0;
    // Grows the path by one name until the first missing one: with only "/data" on disk,
    // "/data/new/a.json" stops at "new", and both later names are appended below.
    for (; next < parts.names.size(); ++next) {
        const std::string longer = JoinPath(known, parts.names[next]);
        const Stat found = StatOf(longer, info);
        if (found == Stat::Failed) return std::nullopt;
        if (found == Stat::Missing) break;
        known = longer;
    }
    if (!known.empty()) {
        std::optional<std::string> real = RealPath(known);
        if (!real) return std::nullopt;
        known = std::move(*real);
    }
    for (; next < parts.names.size(); ++next) known = JoinPath(known, parts.names[next]);
    // Normalised only after links are resolved, because a ".." behind a link leads to the parent
    // of its target, which the text alone cannot tell.
    return NormalPath(known);
}

}  // namespace engine
