#pragma once
// Decodes the bytes of a save file into a record.
//
// The file is seven sections in the order of ForEachSection, each a 16-bit count, the values, then
// the ids; everything after the last section is ignored. Data that runs out yields defaults (count
// 0, value 0, empty text, id 0) and is reported as the first place where the file was cut short.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "template/savable/DataSource.h"

namespace Template::Scripts::Savable {

// The first value that the data did not hold.
enum class SavePart { Count, Value, Id };

struct CutShort {
    std::string_view Section;  // Section<T>::Name
    SavePart Part;
    std::size_t Entry;   // index within the section (0 for the count)
    std::size_t Offset;  // byte offset at which the value should have started
};

[[nodiscard]] std::string_view PartName(SavePart part) noexcept;  // "count", "value", "id"

struct ReadResult {
    std::optional<CutShort> Cut;  // where the data fell short, if it did
    std::size_t ContentLength;    // bytes taken by the seven sections; the rest was ignored
};

class SaveFileReader {
public:
    // Fills every count and all fourteen arrays of `record`.
    static ReadResult Read(std::span<const std::uint8_t> bytes, DataSource& record);
};

}  // namespace Template::Scripts::Savable
