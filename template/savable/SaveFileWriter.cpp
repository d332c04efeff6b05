/*
 * Lays the sections out one after another in a growing zero-filled buffer, in the order
 * SaveFileReader reads them back. Write checks each section's arrays against its count, then the
 * Put overloads reserve room, copy at _position and advance it.
 */
#include "template/savable/SaveFileWriter.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "template/savable/Section.h"
#include "template/savable/Utf8Text.h"

namespace Template::Scripts::Savable {

std::vector<std::uint8_t> SaveFileWriter::Write(const DataSource& record) {
    SaveFileWriter writer;
    ForEachSection([&](const auto& section) {
        const std::uint16_t count = record.*section.Count;
        const auto& values = record.*section.Values;
        const auto& ids = record.*section.Ids;
        if (values.Size() < count || ids.Size() < count)
            throw std::logic_error("save record: the count of " + std::string(section.Title) +
                                   " exceeds its arrays");
        writer.Put(count);
        for (std::size_t i = 0; i < count; ++i) writer.Put(values[i]);
        for (std::size_t i = 0; i < count; ++i) writer.Put(ids[i]);
    });
    // The buffer is a member of a local object, which a plain return would copy, so the move is
    // spelled out.
    return std::move(writer._buffer);
}

template <class T>
    requires std::is_arithmetic_v<T>
void SaveFileWriter::Put(T value) {
    std::uint8_t bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    // Numbers are stored low byte first on every platform, so a big-endian machine turns them
    // round.
    if constexpr (std::endian::native == std::endian::big) std::reverse(bytes, bytes + sizeof(T));
    Reserve(sizeof(T));
    std::memcpy(_buffer.data() + _position, bytes, sizeof(T));
    _position += sizeof(T);
}

void SaveFileWriter::Put(std::string_view text) {
    // Texts are kept as UTF-8; bytes that are not are written as the text they read back as.
    if (!IsValidUtf8(BytesOf(text))) {
        const std::string valid = ToValidUtf8(BytesOf(text));
        Put(std::string_view(valid));
        return;
    }
    PutLength(text.size());
    Reserve(text.size());
    std::memcpy(_buffer.data() + _position, text.data(), text.size());
    _position += text.size();
}

// Seven bits go into each byte, lowest first, and the high bit says that more follow: 300 becomes
// 0xAC, 0x02, and a length below 128 takes one byte.
void SaveFileWriter::PutLength(std::uint64_t length) {
    while (length >= 0x80) {
        Put(static_cast<std::uint8_t>(length | 0x80));
        length >>= 7;
    }
    Put(static_cast<std::uint8_t>(length));
}

void SaveFileWriter::Reserve(std::size_t bytes) {
    // Doubling repeats until the value fits: at position 250, 20 more bytes take 256 to 512.
    std::size_t capacity = _buffer.size();
    while (_position + bytes > capacity) capacity *= 2;
    _buffer.resize(capacity);
}

}  // namespace Template::Scripts::Savable
