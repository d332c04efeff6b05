#pragma once
// The device's file system. A write replaces the file atomically (temporary file in the same
// folder, flushed, renamed over the old one, folder flushed): after a crash at any moment the file
// holds either its old content or the new one, and the temporary file of a writer that was killed
// is removed when a store next opens the file. A save path that is a symbolic link stays one: the
// file it points to is replaced. On the web the folder is the browser's persistent storage, which
// each write also brings up to date.

#include "template/savable/IFileInterface.h"

namespace Template::Scripts::Savable {

class LocalReadFileInterface final : public IFileInterface {
public:
    void WriteBytes(const std::string& filePath, std::span<const std::uint8_t> bytes) override;
    [[nodiscard]] std::vector<std::uint8_t> ReadBytes(const std::string& filePath) override;
    void RemoveLeftovers(const std::string& filePath) override;
};

}  // namespace Template::Scripts::Savable
