// Arbitrary bytes as a save file: reading never fails or reaches outside the data, and what is
// read is written and read back as the same record, byte for byte on the second write.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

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

[[nodiscard]] bool IsFileLength(std::size_t length) {
    if (length < SaveFileWriter::InitialCapacity) return false;
    const std::size_t units = length / SaveFileWriter::InitialCapacity;
    return length % SaveFileWriter::InitialCapacity == 0 && (units & (units - 1)) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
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
