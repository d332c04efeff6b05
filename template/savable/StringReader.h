#pragma once
// Reads one text of the save file: a variable-length byte count (7 bits a byte, lowest group
// first, at most five bytes) followed by that many bytes of UTF-8.

#include <optional>
#include <string>

#include "template/savable/IByteReader.h"
#include "template/savable/LittleEndianReader.h"

namespace Template::Scripts::Savable {

class StringReader final : public IByteReader<std::string> {
public:
    explicit StringReader(LittleEndianReader& reader) noexcept : _reader(reader) {}

    // The empty text when no byte is left. A damaged text (see the .cpp) is empty too and ends the
    // reading of everything after it.
    [[nodiscard]] std::string Read() override;
    [[nodiscard]] bool IsAbleToRead() const override { return _reader.Remaining() >= 1; }

private:
    [[nodiscard]] std::optional<std::uint64_t> ReadLength();

    LittleEndianReader& _reader;
};

}  // namespace Template::Scripts::Savable
