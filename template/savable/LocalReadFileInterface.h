#pragma once
// The device's file system. A write replaces the file atomically (temporary file in the same
// folder, flushed, renamed over the old one, folder flushed): after a crash at any moment the file
// holds either its old content or the new one. On the web the folder is the browser's persistent
// storage, which each write also brings up to date.

#include "template/savable/IFileInterface.h"

namespace Template::Scripts::Savable {

class LocalReadFileInterface final : public IFileInterface {
public:
    void WriteBytes(const std::string& filePath, std::span<const std::uint8_t> bytes) override;
    [[nodiscard]] std::vector<std::uint8_t> ReadBytes(const std::string& filePath) override;
};

}  // namespace Template::Scripts::Savable
