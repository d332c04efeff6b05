#pragma once
// Whole-file access for the platform layer.
//
//   FileExists             whether a regular file (or anything) exists at a path
//   ReadWholeFile          the file's whole content in one call
//   WriteWholeFile         create or truncate, then write everything in place
//   ReplaceFileAtomically  write a sibling temporary file, flush it, rename it over the target,
//                          flush the folder: readers and crashes see the old content or the new,
//                          never a mix
//
// Every failure is reported as std::system_error whose message names the path and the step.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine {

[[nodiscard]] bool FileExists(const std::string& path);
[[nodiscard]] std::vector<std::uint8_t> ReadWholeFile(const std::string& path);
void WriteWholeFile(const std::string& path, std::span<const std::uint8_t> bytes);
void ReplaceFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes);

}  // namespace engine
