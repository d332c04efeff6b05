#include "template/savable/LocalReadFileInterface.h"

#include "engine/platform/Files.h"

namespace Template::Scripts::Savable {

void LocalReadFileInterface::WriteBytes(const std::string& filePath, std::span<const std::uint8_t> bytes) {
    engine::ReplaceFileAtomically(filePath, bytes);
}

std::vector<std::uint8_t> LocalReadFileInterface::ReadBytes(const std::string& filePath) {
    if (!engine::FileExists(filePath)) return {};
    return engine::ReadWholeFile(filePath);
}

}  // namespace Template::Scripts::Savable
