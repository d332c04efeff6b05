// The array operations behind the typed store: sharing, replacement and the entry limit.

#include <gtest/gtest.h>

#include "SaveTestSupport.h"
#include "template/savable/NumberReader.h"
#include "template/savable/SavableAPIUtils.h"

namespace {

using namespace Template::Scripts::Savable;
using Ids = SharedArray<std::uint16_t>;

// Runs the operations of SavableAPIUtils on a section held as three loose parts: a count, the ids,
// and the values at matching positions. Most tests build a Triple through Update, run an operation
// and check the parts, often against an earlier copy, which has its own count but shares its
// arrays. FullSection fills the same parts directly up to the limit, where 65535 is the one id
// still free, and checks what is refused there and what still works.
struct Triple {
    std::uint16_t count = 0;
    Ids ids;
    SharedArray<std::int32_t> values;
};

// Goes through Update for each pair, so ids keep the order of the list and a repeated id would
// overwrite its earlier value instead of adding an entry.
Triple WithEntries(std::initializer_list<std::pair<std::uint16_t, std::int32_t>> entries) {
    Triple t;
    for (const auto& [id, value] : entries) SavableAPIUtils::Update(t.count, t.ids, t.values, id, value);
    return t;
}

// Copies the whole array, not the first count elements, so an array whose length had drifted from
// the count would fail the comparison.
std::vector<std::uint16_t> IdsOf(const Triple& t) { return {t.ids.begin(), t.ids.end()}; }
std::vector<std::int32_t> ValuesOf(const Triple& t) { return {t.values.begin(), t.values.end()}; }

TEST(SavableAPIUtilsUpdate, OverwritesInPlaceSoEveryCopySeesTheNewValue) {
    auto t = WithEntries({{1, 10}, {2, 20}});
    const Triple copy = t;
    SavableAPIUtils::Update(t.count, t.ids, t.values, 2, 99);
    EXPECT_TRUE(t.values.SameElementsAs(copy.values));
    EXPECT_TRUE(t.ids.SameElementsAs(copy.ids));
    // Only t was updated, yet the copy reads 99: the write went into elements that both share.
    EXPECT_EQ(copy.values[1], 99);
    EXPECT_EQ(t.count, 2);
}

TEST(SavableAPIUtilsUpdate, AddingReplacesBothArraysAndLeavesOldCopiesAlone) {
    auto t = WithEntries({{1, 10}});
    const Triple copy = t;
    SavableAPIUtils::Update(t.count, t.ids, t.values, 7, 70);
    EXPECT_FALSE(t.values.SameElementsAs(copy.values));
    EXPECT_FALSE(t.ids.SameElementsAs(copy.ids));
    EXPECT_EQ(IdsOf(t), (std::vector<std::uint16_t>{1, 7}));
    EXPECT_EQ(ValuesOf(t), (std::vector<std::int32_t>{10, 70}));
    // The copy still describes a complete section, since its count of 1 matches the old arrays it
    // kept.
    EXPECT_EQ(copy.count, 1);
    EXPECT_EQ(IdsOf(copy), (std::vector<std::uint16_t>{1}));
}

TEST(SavableAPIUtilsUpdate, IdZeroAndIdMaxAreOrdinaryIds) {
    // These are the two ends of the 16-bit range, so neither can serve as a marker for an empty
    // slot. The default of -1 differs from both stored values, which makes a missed lookup
    // visible.
    auto t = WithEntries({{0, 1}, {65535, 2}});
    EXPECT_EQ(IdsOf(t), (std::vector<std::uint16_t>{0, 65535}));
    EXPECT_EQ(SavableAPIUtils::GetValue(t.count, t.ids, t.values, 0, -1), 1);
    EXPECT_EQ(SavableAPIUtils::GetValue(t.count, t.ids, t.values, 65535, -1), 2);
}

TEST(SavableAPIUtilsDelete, ClosesTheGapKeepingTheOrder) {
    auto t = WithEntries({{1, 10}, {2, 20}, {3, 30}});
    // Delete takes ids, values and count, while Update and GetValue take the count first.
    SavableAPIUtils::Delete(t.ids, t.values, t.count, std::uint16_t{2});
    EXPECT_EQ(t.count, 2);
    EXPECT_EQ(IdsOf(t), (std::vector<std::uint16_t>{1, 3}));
    EXPECT_EQ(ValuesOf(t), (std::vector<std::int32_t>{10, 30}));
}

TEST(SavableAPIUtilsDelete, AnAbsentIdChangesNothing) {
    auto t = WithEntries({{1, 10}});
    const Triple before = t;
    SavableAPIUtils::Delete(t.ids, t.values, t.count, std::uint16_t{8});
    EXPECT_EQ(t.count, 1);
    EXPECT_TRUE(t.ids.SameElementsAs(before.ids));
    EXPECT_TRUE(t.values.SameElementsAs(before.values));
}

TEST(SavableAPIUtilsGetValue, AnAbsentIdStoresItsDefaultAtTheEnd) {
    auto t = WithEntries({{1, 10}});
    EXPECT_EQ(SavableAPIUtils::GetValue(t.count, t.ids, t.values, 9, 42), 42);
    // The first call stored 42 under id 9, so this one finds an entry and ignores its default of
    // 7.
    EXPECT_EQ(SavableAPIUtils::GetValue(t.count, t.ids, t.values, 9, 7), 42);
    EXPECT_EQ(IdsOf(t), (std::vector<std::uint16_t>{1, 9}));
}

TEST(SavableAPIUtilsCreate, FillsEveryElementAndDefaultsWhatTheDataLacks) {
    // The first four bytes, low byte first, spell 5. Two more cannot fill the second value, so it
    // and the third become 0.
    const savetest::Bytes bytes = {0x05, 0x00, 0x00, 0x00, 0x06, 0x00};
    LittleEndianReader reader(bytes);
    IntReader ints(reader);
    const auto array = SavableAPIUtils::Create<std::int32_t>(3, ints);
    EXPECT_EQ(std::vector<std::int32_t>(array.begin(), array.end()), (std::vector<std::int32_t>{5, 0, 0}));
    EXPECT_EQ(reader.Position(), 4u);  // the two bytes left were too few for a value
}

// A section that already holds the most entries its count can state.
class FullSection : public ::testing::Test {
protected:
    void SetUp() override {
        full.count = EntryLimitError::MaxEntries;
        full.ids = Ids(full.count);
        full.values = SharedArray<std::int32_t>(full.count);
        for (std::size_t i = 0; i < full.count; ++i) {
            full.ids[i] = static_cast<std::uint16_t>(i);
            full.values[i] = static_cast<std::int32_t>(i) * 3;
        }
    }
    void ExpectUnchanged(const Triple& before) const {
        EXPECT_EQ(full.count, EntryLimitError::MaxEntries);
        EXPECT_TRUE(full.ids.SameElementsAs(before.ids));
        EXPECT_TRUE(full.values.SameElementsAs(before.values));
    }
    Triple full;  // ids 0 .. 65534
};

TEST_F(FullSection, RefusesTheNextEntryWithAClearErrorAndChangesNothing) {
    const Triple before = full;
    try {
        SavableAPIUtils::Update(full.count, full.ids, full.values, 65535, 1);
        FAIL() << "the 65,536th entry was added";
    } catch (const std::length_error& error) {
        EXPECT_NE(std::string(error.what()).find("cannot add id 65535"), std::string::npos) << error.what();
        EXPECT_NE(std::string(error.what()).find("32-bit signed integers already hold 65535 entries"),
                  std::string::npos)
            << error.what();
    }
    ExpectUnchanged(before);
}

TEST_F(FullSection, ReadingAnAbsentIdIsRefusedTooSinceItWouldAddAnEntry) {
    const Triple before = full;
    EXPECT_THROW((void)SavableAPIUtils::GetValue(full.count, full.ids, full.values, 65535, 1), EntryLimitError);
    ExpectUnchanged(before);
}

TEST_F(FullSection, StaysUsable) {
    // Overwriting needs no new entry, so it works at the limit.
    SavableAPIUtils::Update(full.count, full.ids, full.values, 100, -5);
    EXPECT_EQ(SavableAPIUtils::GetValue(full.count, full.ids, full.values, 100, 0), -5);
    // Removing id 100 brings the count to 65534, which leaves room for one add; id 65535 then
    // lands at the last index, 65534.
    SavableAPIUtils::Delete(full.ids, full.values, full.count, std::uint16_t{100});
    SavableAPIUtils::Update(full.count, full.ids, full.values, 65535, 8);
    EXPECT_EQ(full.count, EntryLimitError::MaxEntries);
    EXPECT_EQ(full.ids[full.count - 1], 65535);
}

}  // namespace
