// The typed store: saving, reading, deleting, what reaches the file and the entry limit.

#include <gtest/gtest.h>

#include "SaveTestSupport.h"
#include "engine/core/Log.h"
#include "template/savable/LocalReadFileInterface.h"
#include "template/savable/MemoryFileInterface.h"
#include "template/savable/SavableAPI.h"
#include "template/savable/SameRecord.h"
#include "template/savable/SaveFileReader.h"
#include "template/savable/SaveFileWriter.h"

namespace {

using namespace Template::Scripts::Savable;

const std::string path = "/saves/game.bin";

// A store over an in-memory file whose loop turns only when the test pumps it.
class Store : public ::testing::Test {
protected:
    // Every store opened in a test shares the same file object, so closing one and opening another
    // acts as a restart of the program.
    std::unique_ptr<SavableAPI> Open() {
        return std::make_unique<SavableAPI>(SavableContext{path}, file,
                                            AutoSaveSchedule{AutoSaveSchedule::Runner::FrameLoop});
    }
    // One turn of the autosave loop.
    void Turn(SavableAPI&) {
        // Time moves only here, which lets the schedule see a second pass without the test
        // sleeping. The store argument is unused, since PumpAll takes nothing but the time.
        now += std::chrono::seconds(1);
        SavableThread::PumpAll(now);
    }
    // Decodes the file's own bytes rather than asking the store, so a test sees what was written
    // and not what is still pending. The file must already have contents.
    DataSource FileRecord() const {
        DataSource record;
        (void)SaveFileReader::Read(file->Contents(path).value(), record);
        return record;
    }

    std::shared_ptr<MemoryFileInterface> file = std::make_shared<MemoryFileInterface>();
    std::chrono::steady_clock::time_point now;
};

// SavedTimes counts calls that change the store, not entries: two saves under one id make one
// entry and two changes.
TEST_F(Store, OverwritingKeepsOneEntryAndCountsEveryChange) {
    auto store = Open();
    store->SaveInt(5, 10);
    store->SaveInt(5, 11);
    EXPECT_EQ(store->GetInt(5, 0), 11);
    EXPECT_EQ(store->DataSource().CountInts, 1);
    EXPECT_EQ(store->SavedTimes(), 2u);
}

// The first read adds id 9 with 42, which is why the second read ignores its own default of 7.
// That entry is not a reason to write, but it goes into the file with the next real change, ahead
// of id 1 because it was added first.
TEST_F(Store, ReadingAnAbsentIdStoresTheDefaultWithoutCountingAChange) {
    auto store = Open();
    EXPECT_EQ(store->GetInt(9, 42), 42);
    EXPECT_EQ(store->GetInt(9, 7), 42);
    EXPECT_EQ(store->SavedTimes(), 0u);
    const auto record = store->DataSource();
    ASSERT_EQ(record.CountInts, 1);
    EXPECT_EQ(record.IntIds[0], 9);
    Turn(*store);
    EXPECT_EQ(file->WriteCount(), 0u);  // a read alone writes nothing
    store->SaveInt(1, 1);
    Turn(*store);
    ASSERT_EQ(file->WriteCount(), 1u);
    const auto written = FileRecord();
    ASSERT_EQ(written.CountInts, 2);
    EXPECT_EQ(written.IntIds[0], 9);
    EXPECT_EQ(written.Ints[0], 42);
}

// Ids and values lie in separate arrays, so a delete has to close the gap in both; otherwise id 3
// would be paired with another entry's value.
TEST_F(Store, DeletingTheMiddleEntryKeepsTheOthersInOrder) {
    auto store = Open();
    store->SaveInt(1, 10);
    store->SaveInt(2, 20);
    store->SaveInt(3, 30);
    store->DeleteInt(2);
    const auto record = store->DataSource();
    ASSERT_EQ(record.CountInts, 2);
    EXPECT_EQ(record.IntIds[0], 1);
    EXPECT_EQ(record.Ints[0], 10);
    EXPECT_EQ(record.IntIds[1], 3);
    EXPECT_EQ(record.Ints[1], 30);
}

// Nothing is removed, yet the call counts, so SavedTimes cannot be used to tell whether the
// contents differ.
TEST_F(Store, DeletingAnAbsentIdStillCountsAsAChange) {
    auto store = Open();
    store->DeleteLong(8);
    EXPECT_EQ(store->SavedTimes(), 1u);
    EXPECT_EQ(store->DataSource().CountLong, 0);
}

TEST_F(Store, TypesHaveIndependentIds) {
    auto store = Open();
    store->SaveInt(1, 5);
    store->SaveString(1, "five");
    store->DeleteInt(1);
    EXPECT_EQ(store->GetString(1, ""), "five");
    EXPECT_EQ(store->DataSource().CountInts, 0);
}

// Reading the absent id 10 gives it a place between 30 and 20, and saving 30 again keeps its first
// place.
TEST_F(Store, TextIdsComeInTheOrderTheyWereFirstAdded) {
    auto store = Open();
    store->SaveString(30, "a");
    (void)store->GetString(10, "b");
    store->SaveString(20, "c");
    store->SaveString(30, "d");
    const auto ids = store->GetAllIdsOfString();
    EXPECT_EQ(std::vector<std::uint16_t>(ids.begin(), ids.end()), (std::vector<std::uint16_t>{30, 10, 20}));
}

// The expected number is the float nearest to 0.1, widened to double. The double 0.1 would not be
// equal to it.
TEST_F(Store, FloatsAreKeptInSinglePrecision) {
    auto store = Open();
    store->SaveFloat(1, 0.1f);
    EXPECT_EQ(store->GetFloat(1, 0.0f), 0.10000000149011612);
}

// Every type: a value saved in one run is read in the next.
TEST_F(Store, EveryTypeSurvivesARestart) {
    struct Case {
        const char* type;
        std::function<void(SavableAPI&)> save;
        std::function<void(SavableAPI&)> expect;
    };
    // Several values fail if a type is stored as its neighbour: 4000000000 is too large for a
    // signed 32-bit number, 18000000000000000000 for a signed 64-bit one, and 1e-300 would become
    // zero as a float. The text holds a letter of more than one byte.
    const Case cases[] = {
        {"int", [](SavableAPI& s) { s.SaveInt(3, -7); }, [](SavableAPI& s) { EXPECT_EQ(s.GetInt(3, 0), -7); }},
        {"uint", [](SavableAPI& s) { s.SaveUInt(3, 4000000000u); },
         [](SavableAPI& s) { EXPECT_EQ(s.GetUInt(3, 0), 4000000000u); }},
        {"long", [](SavableAPI& s) { s.SaveLong(3, -9000000000000000000); },
         [](SavableAPI& s) { EXPECT_EQ(s.GetLong(3, 0), -9000000000000000000); }},
        {"ulong", [](SavableAPI& s) { s.SaveULong(3, 18000000000000000000u); },
         [](SavableAPI& s) { EXPECT_EQ(s.GetULong(3, 0), 18000000000000000000u); }},
        {"float", [](SavableAPI& s) { s.SaveFloat(3, 2.5f); }, [](SavableAPI& s) { EXPECT_EQ(s.GetFloat(3, 0), 2.5); }},
        {"double", [](SavableAPI& s) { s.SaveDouble(3, 1e-300); },
         [](SavableAPI& s) { EXPECT_EQ(s.GetDouble(3, 0), 1e-300); }},
        {"string", [](SavableAPI& s) { s.SaveString(3, "héllo"); },
         [](SavableAPI& s) { EXPECT_EQ(s.GetString(3, ""), "héllo"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // All cases use id 3, so each starts from a new file and cannot read what an earlier one
        // left.
        file = std::make_shared<MemoryFileInterface>();
        {
            auto store = Open();
            c.save(*store);
        }  // closing the store writes the pending change
        auto store = Open();
        c.expect(*store);
        // Neither loading nor reading an id that is present counts as a change.
        EXPECT_EQ(store->SavedTimes(), 0u);
    }
}

// The first Dispose writes the pending change. After it the store still answers from memory, but
// neither a turn of the loop nor a second Dispose may touch the file.
TEST_F(Store, AfterDisposeChangesStayInMemoryOnly) {
    auto store = Open();
    store->SaveInt(1, 1);
    store->Dispose();
    const auto written = file->Contents(path).value();
    store->SaveInt(1, 2);
    EXPECT_EQ(store->GetInt(1, 0), 2);
    Turn(*store);
    store->Dispose();
    EXPECT_EQ(file->Contents(path).value(), written);
}

TEST_F(Store, ADamagedFileIsReadAsFarAsItGoesWithAWarning) {
    file->WriteBytes(path, savetest::Fixture("cut_after_one_value.bin"));
    // Made before the store, because the file is read while the store is being created.
    engine::LogCapture log;
    auto store = Open();
    // The count says 3, but only the first value is there: two bytes of count and four of value
    // put the cut at byte 6. The ids would come after the values, so they all read as 0, and
    // looking up id 0 finds the first entry, 5.
    EXPECT_EQ(store->GetInt(0, -1), 5);
    EXPECT_EQ(store->DataSource().CountInts, 3);
    EXPECT_EQ(log.Texts(engine::LogLevel::Warning),
              std::vector<std::string>{"The save file '/saves/game.bin' ends early, in its ints values at byte 6; "
                                       "what is missing reads as defaults"});
}

TEST_F(Store, AMissingFileIsNoDamage) {
    engine::LogCapture log;
    auto store = Open();
    // No line of any level is allowed, not just no warning.
    EXPECT_TRUE(log.Lines().empty());
}

// Unlike a damaged file, an unreadable one must stop the creation. A store that began empty
// instead could replace a good file with its next save.
TEST_F(Store, AFileThatCannotBeReadFailsTheCreation) {
    struct Unreadable final : IFileInterface {
        void WriteBytes(const std::string&, std::span<const std::uint8_t>) override {}
        std::vector<std::uint8_t> ReadBytes(const std::string&) override { throw std::runtime_error("no access"); }
    };
    EXPECT_THROW(SavableAPI(SavableContext{path}, std::make_shared<Unreadable>()), std::runtime_error);
}

TEST(StoreOnDisk, NoFileIsCreatedUntilTheFirstChange) {
    savetest::TempFolder folder;
    const std::string file = folder.File("save.bin");
    {
        SavableAPI store(SavableContext{file}, std::make_shared<LocalReadFileInterface>());
        const auto record = store.DataSource();
        // Even with nothing loaded, each section has arrays that are present and empty, so code
        // that walks a record needs no check for absent ones.
        ForEachSection([&](const auto& section) {
            EXPECT_EQ(record.*section.Count, 0);
            EXPECT_FALSE((record.*section.Ids).IsAbsent());
            EXPECT_FALSE((record.*section.Values).IsAbsent());
        });
    }
    EXPECT_FALSE(std::filesystem::exists(file));
    {
        SavableAPI store(SavableContext{file}, std::make_shared<LocalReadFileInterface>());
        // No turn is pumped here; closing the store at the end of the block brings the change to
        // the file.
        store.SaveInt(7, 5);
    }
    EXPECT_EQ(savetest::ReadBinary(file), savetest::Fixture("int_7_is_5.bin"));
}

// A store loaded with the most 32-bit signed entries a file can count.
class FullStore : public Store {
protected:
    // Builds the file directly instead of saving entry by entry, so the store starts full with no
    // changes counted. The file has to be written before Open, which loads it.
    void SetUp() override {
        auto record = savetest::EmptyRecord();
        record.CountInts = EntryLimitError::MaxEntries;
        record.IntIds = SharedArray<std::uint16_t>(record.CountInts);
        record.Ints = SharedArray<std::int32_t>(record.CountInts);
        for (std::size_t i = 0; i < record.CountInts; ++i) {
            record.IntIds[i] = static_cast<std::uint16_t>(i + 1);  // ids 1 .. 65535, id 0 is free
            record.Ints[i] = static_cast<std::int32_t>(i);
        }
        file->WriteBytes(path, SaveFileWriter::Write(record));
        store = Open();
    }
    std::unique_ptr<SavableAPI> store;
};

// Reading is refused too, because a read of an absent id would add its default as an entry. Id 0
// is the only 16-bit id not in use, so it is the one that can ask for another entry.
TEST_F(FullStore, RefusesA65536thEntryAndStaysAsItWas) {
    const auto before = store->DataSource();
    EXPECT_THROW(store->SaveInt(0, 1), EntryLimitError);
    EXPECT_THROW((void)store->GetInt(0, 1), EntryLimitError);
    EXPECT_EQ(store->SavedTimes(), 0u);
    EXPECT_TRUE(SameRecord(store->DataSource(), before));
    EXPECT_TRUE(store->DataSource().Ints.SameElementsAs(before.Ints));
}

TEST_F(FullStore, StaysUsableAfterARefusal) {
    EXPECT_THROW(store->SaveInt(0, 1), EntryLimitError);
    // Overwriting needs no new entry and so works in a full store; the limit also holds for each
    // type separately.
    store->SaveInt(65535, -1);
    EXPECT_EQ(store->GetInt(65535, 0), -1);
    store->SaveString(0, "other types are not full");
    store->DeleteInt(1);
    store->SaveInt(0, 1);
    store->Dispose();
    const auto written = FileRecord();
    EXPECT_EQ(written.CountInts, EntryLimitError::MaxEntries);
    // Deleting id 1 moved the others down by one and made room at the end for id 0, which leaves
    // id 65535 with its -1 just before it.
    EXPECT_EQ(written.IntIds[written.CountInts - 1], 0);
    EXPECT_EQ(written.Ints[written.CountInts - 2], -1);
    EXPECT_EQ(written.Strings[0], "other types are not full");
}

}  // namespace
