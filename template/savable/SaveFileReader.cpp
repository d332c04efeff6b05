/*
 * Fills a record section by section from one shared byte position, so the order of the reads is
 * the file format. Each section's count, values and ids are read through a ShortfallWatch, which
 * compares the byte reader's shortfall counter before and after a read. All watches write to the
 * same optional, which ends up in the result next to the final position.
 */
#include "template/savable/SaveFileReader.h"

#include <string>
#include <type_traits>

#include "template/savable/NumberReader.h"
#include "template/savable/SavableAPIUtils.h"
#include "template/savable/Section.h"
#include "template/savable/StringReader.h"

namespace Template::Scripts::Savable {
namespace {

template <class T>
using ReaderFor = std::conditional_t<std::is_same_v<T, std::string>, StringReader, NumberReader<T>>;

// Passes every read through and remembers the first one that found too few bytes.
template <class T>
class ShortfallWatch final : public IByteReader<T> {
public:
    ShortfallWatch(IByteReader<T>& inner, LittleEndianReader& bytes, std::optional<CutShort>& cut,
                   std::string_view section, SavePart part) noexcept
        : _inner(inner), _bytes(bytes), _cut(cut), _section(section), _part(part) {}

    [[nodiscard]] T Read() override {
        const std::size_t before = _bytes.Shortfalls();
        const std::size_t offset = _bytes.Position();
        T value = _inner.Read();
        // The optional is shared by every section, so once it is set, later shortfalls leave it
        // alone and the earliest cut is the one reported.
        if (!_cut && _bytes.Shortfalls() != before) _cut = CutShort{_section, _part, _entry, offset};
        ++_entry;
        return value;
    }
    [[nodiscard]] bool IsAbleToRead() const override { return _inner.IsAbleToRead(); }

private:
    IByteReader<T>& _inner;
    LittleEndianReader& _bytes;
    std::optional<CutShort>& _cut;
    std::string_view _section;
    SavePart _part;
    std::size_t _entry = 0;
};

}  // namespace

std::string_view PartName(SavePart part) noexcept {
    switch (part) {
        case SavePart::Count: return "count";
        case SavePart::Value: return "value";
        case SavePart::Id: return "id";
    }
    return "value";
}

ReadResult SaveFileReader::Read(std::span<const std::uint8_t> bytes, DataSource& record) {
    LittleEndianReader reader(bytes);
    UShortReader ushorts(reader);
    std::optional<CutShort> cut;
    ForEachSection([&](const auto& section) {
        using T = typename std::decay_t<decltype(section)>::Value;
        ReaderFor<T> typed(reader);
        ShortfallWatch<std::uint16_t> count(ushorts, reader, cut, section.Name, SavePart::Count);
        ShortfallWatch<T> values(typed, reader, cut, section.Name, SavePart::Value);
        ShortfallWatch<std::uint16_t> ids(ushorts, reader, cut, section.Name, SavePart::Id);
        // A count that is cut off reads as 0 and leaves the section empty. If the first section
        // holds 32-bit integers, claims 3 entries and the file ends after two values, the cut is
        // value entry 2 at offset 2 + 4 + 4 = 10, and the third value and all three ids are 0.
        const std::uint16_t n = count.Read();
        record.*section.Count = n;
        record.*section.Values = SavableAPIUtils::Create<T>(n, values);
        record.*section.Ids = SavableAPIUtils::Create<std::uint16_t>(n, ids);
    });
    return {cut, reader.Position()};
}

}  // namespace Template::Scripts::Savable
