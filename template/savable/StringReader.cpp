#include "template/savable/StringReader.h"

#include "template/savable/Utf8Text.h"

namespace Template::Scripts::Savable {

std::string StringReader::Read() {
    if (!IsAbleToRead()) {
        _reader.NoteShortfall();
        return {};
    }
    const auto length = ReadLength();
    if (!length || *length > _reader.Remaining()) {
        // The length prefix is cut short or promises more bytes than the data holds: the file is
        // damaged from here on, and whatever follows cannot be located reliably. The text reads as
        // empty and the reader gives up on the rest, so every later value, id and count reads as
        // missing (counts 0, empty arrays) instead of being decoded from the wrong bytes.
        _reader.NoteShortfall();
        _reader.SkipToEnd();
        return {};
    }
    return ToValidUtf8(_reader.ReadBytes(static_cast<std::size_t>(*length)));
}

std::optional<std::uint64_t> StringReader::ReadLength() {
    constexpr int MaxBytes = 5;
    std::uint64_t value = 0;
    for (int i = 0; i < MaxBytes; ++i) {
        if (_reader.Remaining() == 0) return std::nullopt;
        const auto byte = _reader.ReadFixed<std::uint8_t>();
        value |= static_cast<std::uint64_t>(byte & 0x7F) << (7 * i);
        if ((byte & 0x80) == 0) return value;
    }
    return std::nullopt;  // a sixth byte would be needed: no writer makes such a length
}

}  // namespace Template::Scripts::Savable
