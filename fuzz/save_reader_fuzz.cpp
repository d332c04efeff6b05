// Arbitrary bytes as a save file: reading never fails or reaches outside the data, and what is
// read is written and read back as the same record, byte for byte on the second write.
//
// A count that claims far more entries than the bytes left can hold is read as that many entries,
// the missing ones defaults. Random bytes claim thousands at once (a count is two of them), and a
// claim of 65,535 costs as much as a real file of 65,535 entries, written and read back twice: the
// loop slowed to about 150 inputs a second. A claim of a few entries past the data takes the same
// path in the reader, so inputs that claim more than ClaimSlack entries past what is left are
// passed over before anything is read, and kept out of the corpus.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <type_traits>

#include "template/savable/SameRecord.h"
#include "template/savable/SaveFileReader.h"
#include "template/savable/SaveFileWriter.h"
#include "template/savable/Section.h"

namespace {

using namespace Template::Scripts::Savable;

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "save reader fuzz: %s\n", what);
    std::abort();
}

void RequireWholeArrays(const DataSource& record) {
    ForEachSection([&](const auto& section) {
        if ((record.*section.Ids).Size() != record.*section.Count ||
            (record.*section.Values).Size() != record.*section.Count)
            Fail("an array does not hold exactly its count");
    });
}

constexpr std::size_t ClaimSlack = 64;

[[nodiscard]] std::size_t CountAt(const std::uint8_t* data, std::size_t size, std::size_t at) {
    return at + 2 <= size ? static_cast<std::size_t>(data[at] | (data[at + 1] << 8)) : 0;
}

// Whether some count claims more than ClaimSlack entries beyond what the bytes after it could hold.
// The six number sections have fixed-size entries, so they are walked exactly; a text takes at
// least one byte, so the text section's entries take at least three.
[[nodiscard]] bool ClaimsFarTooMuch(const std::uint8_t* data, std::size_t size) {
    std::size_t at = 0;
    bool tooMuch = false;
    bool done = false;
    ForEachSection([&](const auto& section) {
        using T = typename std::decay_t<decltype(section)>::Value;
        if (done) return;
        const std::size_t count = CountAt(data, size, at);
        at = at + 2 <= size ? at + 2 : size;
        const std::size_t entry = (std::is_same_v<T, std::string> ? 1 : sizeof(T)) + 2;
        const std::size_t fits = (size - at) / entry;
        if (count > fits + ClaimSlack) tooMuch = true;
        if (count > fits || std::is_same_v<T, std::string>) {
            done = true;  // the data runs out here, or the texts' sizes are their own
            return;
        }
        at += count * entry;
    });
    return tooMuch;
}

[[nodiscard]] bool IsFileLength(std::size_t length) {
    if (length < SaveFileWriter::InitialCapacity) return false;
    const std::size_t units = length / SaveFileWriter::InitialCapacity;
    return length % SaveFileWriter::InitialCapacity == 0 && (units & (units - 1)) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (ClaimsFarTooMuch(data, size)) return -1;
    DataSource first;
    (void)SaveFileReader::Read({data, size}, first);
    RequireWholeArrays(first);

    const auto written = SaveFileWriter::Write(first);
    if (!IsFileLength(written.size())) Fail("the written file is not 256 x 2^k bytes long");

    DataSource second;
    if (SaveFileReader::Read(written, second).Cut) Fail("a written file reads as cut short");
    RequireWholeArrays(second);
    if (!SameRecord(first, second)) Fail("read, write, read changed the record");
    if (SaveFileWriter::Write(second) != written) Fail("the same record was written differently");
    return 0;
}
