#pragma once
// UTF-8 checks for the texts of the save file.
//
//   IsValidUtf8    whether bytes are well-formed UTF-8
//   ToValidUtf8    the bytes as text, each ill-formed sequence replaced by U+FFFD

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace Template::Scripts::Savable {

[[nodiscard]] bool IsValidUtf8(std::span<const std::uint8_t> bytes) noexcept;
[[nodiscard]] std::string ToValidUtf8(std::span<const std::uint8_t> bytes);
[[nodiscard]] std::span<const std::uint8_t> BytesOf(std::string_view text) noexcept;

}  // namespace Template::Scripts::Savable
