#pragma once
// Where a save store's bytes are kept. Errors are reported as exceptions and reach the caller.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Template::Scripts::Savable {

class IFileInterface {
public:
    virtual ~IFileInterface() = default;
    // Replaces the whole content of the file, creating it when it does not exist.
    virtual void WriteBytes(const std::string& filePath, std::span<const std::uint8_t> bytes) = 0;
    // The whole content, or no bytes when there is no file.
    [[nodiscard]] virtual std::vector<std::uint8_t> ReadBytes(const std::string& filePath) = 0;
    // Removes what writers of the file that were stopped mid-write left beside it; the store calls
    // it when it opens. Nothing to do where a write cannot be cut short.
    virtual void RemoveLeftovers(const std::string& filePath) { (void)filePath; }
    // Folds what a write-ahead journal holds into the file itself; the store calls it when it
    // closes. Nothing to do where every write replaces the whole file.
    virtual void Checkpoint(const std::string& filePath) { (void)filePath; }
};

}  // namespace Template::Scripts::Savable
