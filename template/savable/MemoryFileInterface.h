#pragma once
// Files kept in memory, for tools and tests. Safe to use from the autosave thread and the main
// thread at once.
//
//   WriteBytes / ReadBytes   as IFileInterface
//   Contents                 the bytes of a file, or nothing when it was never written
//   WriteCount               how many writes have completed

#include <cstddef>
#include <map>
#include <mutex>
#include <optional>

#include "template/savable/IFileInterface.h"

namespace Template::Scripts::Savable {

class MemoryFileInterface final : public IFileInterface {
public:
    void WriteBytes(const std::string& filePath, std::span<const std::uint8_t> bytes) override;
    [[nodiscard]] std::vector<std::uint8_t> ReadBytes(const std::string& filePath) override;

    [[nodiscard]] std::optional<std::vector<std::uint8_t>> Contents(const std::string& filePath) const;
    [[nodiscard]] std::size_t WriteCount() const;

private:
    mutable std::mutex _mutex;
    std::map<std::string, std::vector<std::uint8_t>> _files;
    std::size_t _writes = 0;
};

}  // namespace Template::Scripts::Savable
