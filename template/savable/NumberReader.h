#pragma once
// Readers of the fixed-size values of the save file: UShortReader, IntReader, UIntReader,
// LongReader, ULongReader, FloatReader, DoubleReader. Each needs sizeof(T) bytes and yields 0 when
// they are not there.

#include <cstdint>

#include "template/savable/IByteReader.h"
#include "template/savable/LittleEndianReader.h"

namespace Template::Scripts::Savable {

template <class T>
class NumberReader final : public IByteReader<T> {
public:
    explicit NumberReader(LittleEndianReader& reader) noexcept : _reader(reader) {}

    [[nodiscard]] T Read() override {
        if (!IsAbleToRead()) {
            _reader.NoteShortfall();
            return T{};
        }
        return _reader.ReadFixed<T>();
    }
    [[nodiscard]] bool IsAbleToRead() const override { return _reader.Remaining() >= sizeof(T); }

private:
    LittleEndianReader& _reader;
};

using UShortReader = NumberReader<std::uint16_t>;
using IntReader = NumberReader<std::int32_t>;
using UIntReader = NumberReader<std::uint32_t>;
using LongReader = NumberReader<std::int64_t>;
using ULongReader = NumberReader<std::uint64_t>;
using FloatReader = NumberReader<float>;
using DoubleReader = NumberReader<double>;

}  // namespace Template::Scripts::Savable
