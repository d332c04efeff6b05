#pragma once
// Encodes a record as the bytes of a save file.
//
// The content is built in a buffer that starts at 256 bytes and doubles whenever a value would not
// fit; the whole buffer is the file, so its length is 256 × 2^k and everything after the last
// section is zero.

#include <cstdint>
#include <string_view>
#include <type_traits>
#include <vector>

#include "template/savable/DataSource.h"

namespace Template::Scripts::Savable {

class SaveFileWriter {
public:
    static constexpr std::size_t InitialCapacity = 256;

    // Throws std::logic_error for a record whose counts exceed its arrays.
    [[nodiscard]] static std::vector<std::uint8_t> Write(const DataSource& record);

private:
    template <class T>
        requires std::is_arithmetic_v<T>
    void Put(T value);
    void Put(std::string_view text);
    void PutLength(std::uint64_t length);
    void Reserve(std::size_t bytes);

    std::vector<std::uint8_t> _buffer = std::vector<std::uint8_t>(InitialCapacity);
    std::size_t _position = 0;
};

}  // namespace Template::Scripts::Savable
