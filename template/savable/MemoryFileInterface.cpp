/*
 * Keeps each path's bytes in a map, where a write replaces the whole entry and reads hand out
 * copies, all under one mutex.
 */
#include "template/savable/MemoryFileInterface.h"

namespace Template::Scripts::Savable {

void MemoryFileInterface::WriteBytes(const std::string& filePath, std::span<const std::uint8_t> bytes) {
    std::lock_guard lock(_mutex);
    _files[filePath].assign(bytes.begin(), bytes.end());
    ++_writes;
}

// Takes no lock here because Contents locks the same non-recursive mutex. A file never written
// reads as empty.
std::vector<std::uint8_t> MemoryFileInterface::ReadBytes(const std::string& filePath) {
    return Contents(filePath).value_or(std::vector<std::uint8_t>{});
}

std::optional<std::vector<std::uint8_t>> MemoryFileInterface::Contents(const std::string& filePath) const {
    std::lock_guard lock(_mutex);
    const auto found = _files.find(filePath);
    if (found == _files.end()) return std::nullopt;
    return found->second;
}

std::size_t MemoryFileInterface::WriteCount() const {
    std::lock_guard lock(_mutex);
    return _writes;
}

}  // namespace Template::Scripts::Savable
