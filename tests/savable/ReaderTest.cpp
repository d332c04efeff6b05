// The typed readers, the text encoding and reading damaged data.

#include <gtest/gtest.h>

#include <cstring>

#include "SaveTestSupport.h"
#include "template/savable/NumberReader.h"
#include "template/savable/SameRecord.h"
#include "template/savable/SaveFileReader.h"
#include "template/savable/SaveFileWriter.h"
#include "template/savable/StringReader.h"

namespace {

using namespace Template::Scripts::Savable;
using savetest::Bytes;

// Eight little-endian bytes: 0x0807060504030201 read as any width from the start.
const Bytes counting = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08};

// The typed suite runs each test below once for every type in the list. The widest ones take eight
// bytes, which is all that counting holds, so adding a wider type means lengthening counting too.
template <class T>
class NumberReaders : public ::testing::Test {};
using NumberTypes = ::testing::Types<std::uint16_t, std::int32_t, std::uint32_t, std::int64_t, std::uint64_t,
                                     float, double>;
TYPED_TEST_SUITE(NumberReaders, NumberTypes);

TYPED_TEST(NumberReaders, ReadsLittleEndianWhenEnoughBytesRemain) {
    // The data ends exactly where the number does, so the read must take its last byte and the
    // reader must then say that nothing more can be read.
    LittleEndianReader bytes(std::span<const std::uint8_t>(counting).first(sizeof(TypeParam)));
    NumberReader<TypeParam> reader(bytes);
    ASSERT_TRUE(reader.IsAbleToRead());
    const TypeParam value = reader.Read();
    TypeParam expected;
    std::uint8_t raw[sizeof(TypeParam)];
    for (std::size_t i = 0; i < sizeof(TypeParam); ++i) raw[i] = static_cast<std::uint8_t>(i + 1);
    std::memcpy(&expected, raw, sizeof expected);  // this machine is little-endian, as the file
    // Comparing the raw bytes holds for the floating types as well, where the pattern is an odd
    // number that has no readable literal.
    EXPECT_EQ(std::memcmp(&value, &expected, sizeof value), 0);
    EXPECT_EQ(bytes.Position(), sizeof(TypeParam));
    EXPECT_FALSE(reader.IsAbleToRead());
}

// The mirror of the test above, with data one byte too short: asking and reading together count
// one shortfall, and the bytes that are there stay unread.
TYPED_TEST(NumberReaders, YieldsZeroWithoutMovingWhenOneByteIsMissing) {
    LittleEndianReader bytes(std::span<const std::uint8_t>(counting).first(sizeof(TypeParam) - 1));
    NumberReader<TypeParam> reader(bytes);
    EXPECT_FALSE(reader.IsAbleToRead());
    EXPECT_EQ(reader.Read(), TypeParam{});
    EXPECT_EQ(bytes.Position(), 0u);
    EXPECT_EQ(bytes.Shortfalls(), 1u);
}

// One text as it lies in a file, length prefix first, and what reading it must give. The damaged
// flag means that the data ran out, not that the text is bad UTF-8: bad sequences are replaced and
// leave it false.
struct TextCase {
    const char* name;
    Bytes bytes;
    std::string text;
    std::size_t positionAfter;
    bool damaged;
};

// GoogleTest finds this overload by the argument's type and prints the case's name in place of a
// dump of its bytes.
void PrintTo(const TextCase& c, std::ostream* out) { *out << c.name; }

// U+FFFD, the replacement character, in UTF-8.
const std::string fffd = "\xEF\xBF\xBD";

// How many replacements come out depends on how far a sequence is valid. E2 82 is a good start
// that ends too soon and gives one, while in ED A0 80 the second byte is already not allowed after
// ED, so each of the three bytes gives its own. Where the length cannot be met or read, the text
// is empty and the position lands at the end of the data.
const TextCase textCases[] = {
    {"Empty", {0x00}, "", 1, false},
    {"Abc", {0x03, 0x61, 0x62, 0x63}, "abc", 4, false},
    {"NoByteLeft", {}, "", 0, true},
    {"FourByteLetter", {0x04, 0xF0, 0x9F, 0x98, 0x80}, "\xF0\x9F\x98\x80", 5, false},
    {"LoneContinuationByte", {0x01, 0x80}, fffd, 2, false},
    {"BadSecondByte", {0x02, 0xC3, 0x28}, fffd + "(", 3, false},
    {"OverlongSlash", {0x02, 0xC0, 0xAF}, fffd + fffd, 3, false},
    {"Surrogate", {0x03, 0xED, 0xA0, 0x80}, fffd + fffd + fffd, 4, false},
    {"SequenceCutShort", {0x02, 0xE2, 0x82}, fffd, 3, false},
    {"PastU10FFFF", {0x04, 0xF4, 0x90, 0x80, 0x80}, fffd + fffd + fffd + fffd, 5, false},
    {"LengthRunsPastEnd", {0x05, 0x61, 0x62}, "", 3, true},
    {"LengthPrefixCutShort", {0x80}, "", 1, true},
    {"LengthPrefixOfSixBytes", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x00}, "", 7, true},
};

class TextReading : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextReading, DecodesOrGivesUpAtTheEnd) {
    const auto& c = GetParam();
    LittleEndianReader bytes(c.bytes);
    StringReader reader(bytes);
    EXPECT_EQ(reader.Read(), c.text);
    EXPECT_EQ(bytes.Position(), c.positionAfter);
    EXPECT_EQ(bytes.Shortfalls() > 0, c.damaged);
}

// The case's name becomes part of the test's name, so it must be unique and made of letters and
// digits only.
INSTANTIATE_TEST_SUITE_P(Cases, TextReading, ::testing::ValuesIn(textCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Going on after a bad length would take text bytes for lengths and ids, so the first shortfall
// has to leave nothing for later reads, even by another reader over the same bytes.
TEST(TextReading, ADamagedTextEndsTheReadingOfEverythingAfterIt) {
    // Two texts under ids 3 and 4; the first one's length claims 9 bytes of 6 left.
    const Bytes bytes = {0x02, 0x00, 0x09, 0x61, 0x62, 0x01, 0x63, 0x03, 0x00, 0x04, 0x00};
    LittleEndianReader reader(bytes);
    StringReader texts(reader);
    UShortReader ushorts(reader);
    ASSERT_EQ(ushorts.Read(), 2);
    EXPECT_EQ(texts.Read(), "");
    EXPECT_EQ(texts.Read(), "");  // "c" is not decoded from the middle of a damaged text
    // Ids 3 and 4 are present in the bytes, yet both reads give zero because the damaged text used
    // up the rest.
    EXPECT_EQ(ushorts.Read(), 0);
    EXPECT_EQ(ushorts.Read(), 0);
}

struct LengthCase {
    std::size_t length;
    Bytes prefix;
};

// Each byte carries seven bits, and its high bit says that another follows. For 200 the low seven
// bits are 0x48, written as 0xC8, and the remaining 1 follows as 0x01. The cases sit on both sides
// of each point where the prefix grows by a byte.
TEST(TextLengthPrefix, TakesSevenBitsPerByteLowestFirst) {
    const LengthCase cases[] = {
        {0, {0x00}},
        {127, {0x7F}},
        {128, {0x80, 0x01}},
        {200, {0xC8, 0x01}},
        {16383, {0xFF, 0x7F}},
        {16384, {0x80, 0x80, 0x01}},
        {2097151, {0xFF, 0xFF, 0x7F}},
        {2097152, {0x80, 0x80, 0x80, 0x01}},
    };
    for (const auto& c : cases) {
        auto record = savetest::EmptyRecord();
        savetest::Put(record, StringSection, 1, std::string(c.length, 'a'));
        const Bytes file = SaveFileWriter::Write(record);
        // With this text as the only entry, the two-byte count of the strings is at bytes 12 and
        // 13, so the prefix starts at 14.
        const Bytes prefix(file.begin() + 14, file.begin() + 14 + static_cast<std::ptrdiff_t>(c.prefix.size()));
        EXPECT_EQ(prefix, c.prefix) << "length " << c.length;
        DataSource back;
        EXPECT_FALSE(SaveFileReader::Read(file, back).Cut.has_value());
        ASSERT_EQ(back.CountString, 1);
        EXPECT_EQ(back.Strings[0].size(), c.length);
        EXPECT_EQ(back.StringIds[0], 1);
    }
}

// C3 opens a two-byte letter but the bracket cannot continue it, so it is written as the three
// bytes of U+FFFD. The length is therefore 4, not the 2 bytes that were saved, and the id comes
// after the text.
TEST(TextWriting, BytesThatAreNotUtf8AreWrittenAsTheTextTheyReadBackAs) {
    auto record = savetest::EmptyRecord();
    savetest::Put(record, StringSection, 1, std::string("\xC3("));
    const Bytes file = SaveFileWriter::Write(record);
    const Bytes expected = {0x01, 0x00, 0x04, 0xEF, 0xBF, 0xBD, 0x28, 0x01, 0x00};
    EXPECT_EQ(Bytes(file.begin() + 12, file.begin() + 21), expected);
}

// Every way of cutting a file short: reading stays inside the data, every array holds exactly
// its count, and the cut is reported exactly when content is missing.
TEST(DamagedFiles, EveryCutOfAFileReadsSafely) {
    const Bytes whole = savetest::Fixture("one_of_each.bin");
    const std::size_t contentLength = 266;  // before the zero tail
    // Both ends count: length 0 is an empty file and the last turn reads the whole one. Cuts
    // within the zero tail lose no content and must not be reported.
    for (std::size_t length = 0; length <= whole.size(); ++length) {
        const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
        DataSource record;
        const auto shortfall = SaveFileReader::Read(cut, record).Cut;
        EXPECT_EQ(shortfall.has_value(), length < contentLength) << "cut at " << length;
        ForEachSection([&](const auto& section) {
            EXPECT_EQ((record.*section.Ids).Size(), record.*section.Count);
            EXPECT_EQ((record.*section.Values).Size(), record.*section.Count);
        });
        if (shortfall) {
            EXPECT_LE(shortfall->Offset, length);
        }
    }
}

TEST(DamagedFiles, ACutInsideTheTextLeavesTheNumbersBeforeItWhole) {
    const Bytes whole = savetest::Fixture("one_of_each.bin");
    const Bytes cut(whole.begin(), whole.begin() + 100);  // inside the 200-byte text
    DataSource record;
    const auto shortfall = SaveFileReader::Read(cut, record).Cut;
    ASSERT_TRUE(shortfall.has_value());
    EXPECT_EQ(shortfall->Section, "strings");
    EXPECT_EQ(shortfall->Part, SavePart::Value);
    // The offset is where the value starts, not where the data stops: 62, plus a two-byte prefix,
    // 200 bytes of text and a two-byte id, makes the 266 bytes of content.
    EXPECT_EQ(shortfall->Offset, 62u);
    EXPECT_EQ(record.Ints[0], -2);
    EXPECT_EQ(record.Doubles[0], 0.1);
    EXPECT_EQ(record.DoubleIds[0], 6);
    // The count was read before the cut, so the entry exists, with the defaults for its text and
    // id.
    ASSERT_EQ(record.CountString, 1);
    EXPECT_EQ(record.Strings[0], "");
    EXPECT_EQ(record.StringIds[0], 0);
}

}  // namespace
