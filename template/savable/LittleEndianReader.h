#pragma once
// A cursor over a run of bytes that decodes little-endian values. It never reads past the end:
// callers ask Remaining() first, and a reader that finds too few bytes says so with NoteShortfall().
//
//   Position / Remaining / Size   where the cursor stands and how much is left
//   ReadFixed<T>                  one fixed-size value (requires Remaining() >= sizeof(T))
//   ReadBytes(n)                  the next n bytes (requires Remaining() >= n)
//   SkipToEnd                     gives up on the rest of the data
//   NoteShortfall / Shortfalls    how many values could not be read

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <type_traits>

namespace Template::Scripts::Savable {

class LittleEndianReader {
public:
    explicit LittleEndianReader(std::span<const std::uint8_t> data) noexcept : _data(data) {}

    [[nodiscard]] std::size_t Size() const noexcept { return _data.size(); }
    [[nodiscard]] std::size_t Position() const noexcept { return _position; }
    [[nodiscard]] std::size_t Remaining() const noexcept { return _data.size() - _position; }

    template <class T>
    [[nodiscard]] T ReadFixed() noexcept {
        static_assert(std::is_trivially_copyable_v<T>);
        std::uint8_t bytes[sizeof(T)];
        for (std::size_t i = 0; i < sizeof(T); ++i) bytes[i] = _data[_position + i];
        if constexpr (std::endian::native == std::endian::big) std::reverse(bytes, bytes + sizeof(T));
        _position += sizeof(T);
        T value;
        std::memcpy(&value, bytes, sizeof(T));
        return value;
    }

    [[nodiscard]] std::span<const std::uint8_t> ReadBytes(std::size_t count) noexcept {
        const auto bytes = _data.subspan(_position, count);
        _position += count;
        return bytes;
    }

    void SkipToEnd() noexcept { _position = _data.size(); }
    void NoteShortfall() noexcept { ++_shortfalls; }
    [[nodiscard]] std::size_t Shortfalls() const noexcept { return _shortfalls; }

private:
    std::span<const std::uint8_t> _data;
    std::size_t _position = 0;
    std::size_t _shortfalls = 0;
};

}  // namespace Template::Scripts::Savable
