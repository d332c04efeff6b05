#pragma once
// Decodes values of one type from a shared LittleEndianReader.

namespace Template::Scripts::Savable {

template <class T>
class IByteReader {
public:
    virtual ~IByteReader() = default;
    // One value at the current position, moving past it; the type's default, without moving,
    // when the value cannot be read there.
    [[nodiscard]] virtual T Read() = 0;
    // Whether a value of this type can be read at the current position.
    [[nodiscard]] virtual bool IsAbleToRead() const = 0;
};

}  // namespace Template::Scripts::Savable
