// The byte layout of the save file, against fixture files spelled out byte by byte.

#include <gtest/gtest.h>

#include <limits>
#include <optional>

#include "SaveTestSupport.h"
#include "template/savable/SameRecord.h"
#include "template/savable/SaveFileReader.h"
#include "template/savable/SaveFileWriter.h"

namespace {

using namespace Template::Scripts::Savable;
using savetest::EmptyRecord;
using savetest::Put;

// Checks SaveFileReader and SaveFileWriter against stored files and against lengths worked out by
// hand. Each FormatCase pairs a fixture with a function that builds the expected record and, for a
// file that ends too early, the place where reading stops. Every case is read, compared, written
// again and reread, while the comparison of written bytes covers just the files a writer would
// produce. Two further tests cover input without bytes and the zero padding after the content.
struct FormatCase {
    const char* fixture;
    // A function rather than a record, so each test builds its own arrays; copies of one record
    // would share them.
    std::function<DataSource()> record;  // what the file holds
    std::optional<CutShort> cut;          // where the fixture falls short, if it does
};

// GoogleTest finds this through the argument's type and shows the fixture name instead of the raw
// bytes of the struct.
void PrintTo(const FormatCase& c, std::ostream* out) { *out << c.fixture; }

DataSource IntSevenIsFive() {
    auto record = EmptyRecord();
    Put(record, IntSection, 7, 5);
    return record;
}

DataSource OneText(std::uint16_t id, std::string text) {
    auto record = EmptyRecord();
    Put(record, StringSection, id, std::move(text));
    return record;
}

// The ids differ from section to section, so entries read into the wrong section would show. The
// numbers sit at the edges of their types where possible, and 200 characters need a length prefix
// of two bytes.
DataSource OneOfEach() {
    auto record = EmptyRecord();
    Put(record, IntSection, 1, -2);
    Put(record, UIntSection, 2, std::numeric_limits<std::uint32_t>::max());
    Put(record, LongSection, 3, std::numeric_limits<std::int64_t>::min());
    Put(record, ULongSection, 4, std::numeric_limits<std::uint64_t>::max());
    Put(record, FloatSection, 5, 0.1f);
    Put(record, DoubleSection, 6, 0.1);
    Put(record, StringSection, 7, std::string(200, 'z'));
    return record;
}

// Entries whose bytes ran out read as defaults: the counts stay as the file states them.
DataSource ThreeIntsOneReal() {
    // The file ends after one value, at offset 6: two bytes of count and four of value. The other
    // two values and all three ids stay 0.
    auto record = EmptyRecord();
    record.CountInts = 3;
    record.Ints = SharedArray<std::int32_t>(3);
    record.Ints[0] = 5;
    record.IntIds = SharedArray<std::uint16_t>(3);
    return record;
}

DataSource TwoEmptyTexts() {
    auto record = EmptyRecord();
    record.CountString = 2;
    record.Strings = SharedArray<std::string>(2);
    record.StringIds = SharedArray<std::uint16_t>(2);
    return record;
}

// Files exactly as the writer makes them.
const FormatCase writtenCases[] = {
    {"empty_record.bin", EmptyRecord, std::nullopt},
    {"int_7_is_5.bin", IntSevenIsFive, std::nullopt},
    {"string_1_is_abc.bin", [] { return OneText(1, "abc"); }, std::nullopt},
    {"one_of_each.bin", OneOfEach, std::nullopt},
    {"exactly_256.bin", [] { return OneText(9, std::string(238, 'x')); }, std::nullopt},
    {"exactly_257.bin", [] { return OneText(9, std::string(239, 'x')); }, std::nullopt},
};

// Files with bytes after the record, or cut short or damaged.
const FormatCase otherCases[] = {
    {"trailing_bytes.bin", IntSevenIsFive, std::nullopt},
    {"cut_after_one_value.bin", ThreeIntsOneReal, CutShort{"ints", SavePart::Value, 1, 6}},
    {"text_length_past_end.bin", TwoEmptyTexts, CutShort{"strings", SavePart::Value, 0, 14}},
};

class SaveFileFormat : public ::testing::TestWithParam<FormatCase> {};
// A separate suite, so that the byte comparison can be given fewer cases than the tests of
// SaveFileFormat.
class WrittenSaveFile : public SaveFileFormat {};

TEST_P(SaveFileFormat, ReadsTheRecordTheBytesSpell) {
    const auto& c = GetParam();
    DataSource read;
    const auto cut = SaveFileReader::Read(savetest::Fixture(c.fixture), read).Cut;
    EXPECT_TRUE(SameRecord(read, c.record())) << ::testing::PrintToString(read);
    // Stops the test when only one side has a cut, since both are dereferenced below.
    ASSERT_EQ(cut.has_value(), c.cut.has_value());
    if (cut) {
        EXPECT_EQ(cut->Section, c.cut->Section);
        EXPECT_EQ(cut->Part, c.cut->Part);
        EXPECT_EQ(cut->Entry, c.cut->Entry);
        EXPECT_EQ(cut->Offset, c.cut->Offset);
    }
}

TEST_P(WrittenSaveFile, WritesTheFixtureByteForByte) {
    const auto& c = GetParam();
    EXPECT_EQ(SaveFileWriter::Write(c.record()), savetest::Fixture(c.fixture));
}

TEST_P(SaveFileFormat, WhatIsReadIsWrittenAndReadAgainUnchanged) {
    DataSource first;
    (void)SaveFileReader::Read(savetest::Fixture(GetParam().fixture), first);
    DataSource second;
    // A record from a shortened file holds defaults up to its stated counts, so the writer spells
    // out every entry and the second read meets no cut.
    EXPECT_FALSE(SaveFileReader::Read(SaveFileWriter::Write(first), second).Cut.has_value());
    EXPECT_TRUE(SameRecord(first, second));
}

// GoogleTest does not accept a dot in a test name, so "int_7_is_5.bin" becomes "int_7_is_5".
std::string FixtureName(const ::testing::TestParamInfo<FormatCase>& info) {
    const std::string name = info.param.fixture;
    return name.substr(0, name.find('.'));
}

INSTANTIATE_TEST_SUITE_P(Written, SaveFileFormat, ::testing::ValuesIn(writtenCases), FixtureName);
INSTANTIATE_TEST_SUITE_P(Other, SaveFileFormat, ::testing::ValuesIn(otherCases), FixtureName);
INSTANTIATE_TEST_SUITE_P(Written, WrittenSaveFile, ::testing::ValuesIn(writtenCases), FixtureName);

TEST(SaveFileFormatNoFile, NoBytesGiveSevenZeroCountsAndFourteenEmptyArrays) {
    DataSource record;
    const auto cut = SaveFileReader::Read({}, record).Cut;
    ASSERT_TRUE(cut.has_value());  // the file is not there at all: nothing could be read
    EXPECT_EQ(cut->Section, "ints");
    // The very first count could not be read, yet the arrays must exist with size 0 rather than be
    // absent.
    EXPECT_EQ(cut->Part, SavePart::Count);
    ForEachSection([&](const auto& section) {
        EXPECT_EQ(record.*section.Count, 0);
        EXPECT_FALSE((record.*section.Ids).IsAbsent());
        EXPECT_FALSE((record.*section.Values).IsAbsent());
        EXPECT_EQ((record.*section.Ids).Size(), 0u);
        EXPECT_EQ((record.*section.Values).Size(), 0u);
    });
}

TEST(SaveFileFormatTail, FileLengthIsTheSmallestPowerOfTwoTimes256ThatHoldsTheContent) {
    struct Case {
        std::size_t textLength;  // one text under id 1; content = 12 + 2 + prefix + text + 2
        std::size_t fileLength;
    };
    // The lengths sit on both sides of each step: 238 gives 14 + 2 + 238 + 2 = 256 bytes and just
    // fits, while 239 gives 257 and doubles the file to 512.
    const Case cases[] = {{0, 256}, {127, 256}, {237, 256}, {238, 256}, {239, 512},
                          {494, 512}, {495, 1024}, {3000, 4096}, {70000, 131072}};
    for (const auto& c : cases) {
        const auto bytes = SaveFileWriter::Write(OneText(1, std::string(c.textLength, 'q')));
        EXPECT_EQ(bytes.size(), c.fileLength) << "text of " << c.textLength;
        // Each prefix byte carries seven bits of the length, so 127 takes one byte, 238 two and
        // 70000 three.
        const std::size_t prefix = c.textLength < 128 ? 1 : c.textLength < 16384 ? 2 : 3;
        const std::size_t content = 12 + 2 + prefix + c.textLength + 2;
        for (std::size_t i = content; i < bytes.size(); ++i) ASSERT_EQ(bytes[i], 0) << "byte " << i;
        DataSource back;
        // The reader reports where the record ends, not the size of the padded file.
        EXPECT_EQ(SaveFileReader::Read(bytes, back).ContentLength, content);
    }
}

}  // namespace
