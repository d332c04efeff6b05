#include "template/savable/LocalReadFileInterface.h"

#include "engine/platform/Files.h"

namespace Template::Scripts::Savable {

void LocalReadFileInterface::WriteBytes(const std::string& filePath, std::span<const std::uint8_t> bytes) {
    engine::ReplaceFileAtomically(filePath, bytes);
}

void LocalReadFileInterface::RemoveLeftovers(const std::string& filePath) {
    try {
        (void)engine::RemoveStaleTemporaries(filePath);
    } catch (const engine::FileError&) {
        // A link that cannot be followed: the read that comes next reports it.
    }
}

std::vector<std::uint8_t> LocalReadFileInterface::ReadBytes(const std::string& filePath) {
    if (!engine::FileExists(filePath)) return {};
    return engine::ReadWholeFile(filePath);
}

}  // namespace Template::Scripts::Savable
