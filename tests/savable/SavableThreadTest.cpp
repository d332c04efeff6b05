// The autosave loop: when it writes, what it writes, how it stops and how it survives failures.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <set>

#include "SaveTestSupport.h"
#include "engine/core/Log.h"
#include "template/savable/LocalReadFileInterface.h"
#include "template/savable/MemoryFileInterface.h"
#include "template/savable/SavableAPI.h"
#include "template/savable/SaveFileReader.h"
#include "template/savable/SavableThread.h"

namespace {

using namespace Template::Scripts::Savable;
using namespace std::chrono_literals;

// Drives SavableThread with a small container and a file that records what reaches it. A change
// goes through Container::SaveInt, which alters the record and raises a counter under one mutex; a
// later turn of the loop, or Dispose, hands the encoded record to ProbeFile, whose counters,
// thread ids and event list the tests examine. An interval of one hour rules out a second turn,
// while a few milliseconds or less let turns happen as a test waits. Near the end, one test checks
// records written by a whole SavableAPI and another drives a loop by hand with chosen times.
const std::string path = "/saves/game.bin";

// A container as small as the loop needs: a record changed under the lock, then counted.
class Container final : public ISavableContainer {
public:
    [[nodiscard]] std::uint64_t SavedTimes() const override { return _savedTimes.load(); }
    // Takes no lock itself: the mutex is not recursive, so a caller already holding LockChanges
    // would deadlock. The copy shares its arrays with the record, and overwrites happen in place,
    // so the lock must be held for as long as the copy is read.
    [[nodiscard]] Template::Scripts::Savable::DataSource DataSource() const override { return _record; }
    [[nodiscard]] std::unique_lock<std::mutex> LockChanges() const override { return std::unique_lock(_mutex); }

    // Gives unlocked access, so it is for use while no loop is running, as when a file is read in
    // before the start.
    Template::Scripts::Savable::DataSource& Record() { return _record; }
    // The change and the count move under one lock, so whoever sees the new count and then takes
    // the lock finds the change in the record.
    void SaveInt(std::uint16_t id, std::int32_t value) {
        std::lock_guard lock(_mutex);
        savetest::Put(_record, IntSection, id, value);
        ++_savedTimes;
    }

private:
    mutable std::mutex _mutex;
    std::atomic<std::uint64_t> _savedTimes{0};
    Template::Scripts::Savable::DataSource _record;
};

// Passes writes to another file interface and watches them: who writes, how many at once, and
// failures on request.
class ProbeFile final : public IFileInterface {
public:
    explicit ProbeFile(std::shared_ptr<IFileInterface> inner = std::make_shared<MemoryFileInterface>())
        : _inner(std::move(inner)) {}

    // The order of the steps matters to the tests. An attempt is counted before the hold, so a
    // test can tell that a write is waiting; a write is counted after the inner file has returned,
    // so a test that sees the count rise can read the bytes. A failing attempt leaves a "write"
    // event without a "written" one.
    void WriteBytes(const std::string& filePath, std::span<const std::uint8_t> bytes) override {
        const int inFlight = ++_inFlight;
        {
            std::lock_guard lock(_mutex);
            _maxInFlight = std::max(_maxInFlight, inFlight);
            _writers.insert(std::this_thread::get_id());
            _events.push_back("write");
        }
        ++_attempts;
        // Lowers the in-flight count on every way out, including the throw below; otherwise one
        // failure would make later writes look simultaneous.
        struct Leave {
            std::atomic<int>& inFlight;
            ~Leave() { --inFlight; }
        } leave{_inFlight};
        {
            std::unique_lock lock(_mutex);
            // Waiting gives the mutex up, so Release and the event functions can still take it
            // while a write is held.
            _released.wait(lock, [this] { return !holdWrites; });
        }
        if (failuresLeft > 0) {
            --failuresLeft;
            throw std::runtime_error("storage full");
        }
        _inner->WriteBytes(filePath, bytes);
        ++_writes;
        Note("written");
    }
    std::vector<std::uint8_t> ReadBytes(const std::string& filePath) override { return _inner->ReadBytes(filePath); }

    void Release() {
        {
            std::lock_guard lock(_mutex);
            holdWrites = false;
        }
        _released.notify_all();
    }
    // Tests add their own events here too, which puts steps of different threads into one ordered
    // list.
    void Note(std::string event) {
        std::lock_guard lock(_mutex);
        _events.push_back(std::move(event));
    }
    [[nodiscard]] std::vector<std::string> Events() {
        std::lock_guard lock(_mutex);
        return _events;
    }
    // Counts distinct thread ids, failed attempts included. A result of 1 means every write came
    // from the same thread.
    [[nodiscard]] std::size_t WriterCount() {
        std::lock_guard lock(_mutex);
        return _writers.size();
    }
    [[nodiscard]] int MaxInFlight() {
        std::lock_guard lock(_mutex);
        return _maxInFlight;
    }
    [[nodiscard]] int Attempts() const { return _attempts.load(); }
    [[nodiscard]] int Writes() const { return _writes.load(); }

    // Each failing attempt uses one up: with 3, three attempts throw and the fourth goes through.
    // It is atomic because a test may set it while the loop is running.
    std::atomic<int> failuresLeft{0};
    bool holdWrites = false;  // set before the loop starts; cleared by Release

private:
    std::shared_ptr<IFileInterface> _inner;
    std::mutex _mutex;
    std::condition_variable _released;
    std::atomic<int> _inFlight{0};
    std::atomic<int> _attempts{0};
    std::atomic<int> _writes{0};
    int _maxInFlight = 0;
    std::set<std::thread::id> _writers;
    std::vector<std::string> _events;
};

// Drops the reader's report, so bytes that end too early would show here only as default entries.
DataSource Decode(const std::vector<std::uint8_t>& bytes) {
    DataSource record;
    (void)SaveFileReader::Read(bytes, record);
    return record;
}

class AutoSave : public ::testing::Test {
protected:
    DataSource Written() { return Decode(file->ReadBytes(path)); }

    std::shared_ptr<ProbeFile> file = std::make_shared<ProbeFile>();
    // Each test makes its loop as a local variable, so the loop is destroyed before this container
    // that it works on.
    Container container;
};

TEST_F(AutoSave, ReadingAFileNeverWritesIt) {
    file->WriteBytes(path, savetest::Fixture("int_7_is_5.bin"));
    SavableThread loop(SavableContext{path}, file, container, {AutoSaveSchedule::Runner::OwnThread, 1ms});
    // Fills the record directly without raising the counter, so the loop has no change to write.
    loop.ReadFile(container.Record());
    EXPECT_EQ(container.Record().Ints[0], 5);
    loop.StartAutoSave();
    std::this_thread::sleep_for(30ms);  // room for many quiet turns
    loop.Dispose();
    EXPECT_EQ(file->Writes(), 1);  // only the test's own write
}

TEST_F(AutoSave, AChangeIsWrittenByALaterTurn) {
    SavableThread loop(SavableContext{path}, file, container, {AutoSaveSchedule::Runner::OwnThread, 1ms});
    loop.StartAutoSave();
    container.SaveInt(7, 5);
    ASSERT_TRUE(savetest::WaitUntil([&] { return file->Writes() >= 1; }));
    EXPECT_EQ(file->ReadBytes(path), savetest::Fixture("int_7_is_5.bin"));
    loop.Dispose();
}

TEST_F(AutoSave, ChangesMadeBetweenTwoTurnsAreWrittenTogetherOnce) {
    SavableThread loop(SavableContext{path}, file, container, {AutoSaveSchedule::Runner::OwnThread, 1h});
    container.SaveInt(1, 1);
    container.SaveInt(2, 2);
    // Overwrites id 1 in place, so three changes leave two entries and the first one holds 3.
    container.SaveInt(1, 3);
    loop.StartAutoSave();  // the first turn comes at once
    ASSERT_TRUE(savetest::WaitUntil([&] { return file->Writes() >= 1; }));
    // Nothing has changed since the first turn, so this adds no write and the count below stays at
    // 1.
    loop.Dispose();
    EXPECT_EQ(file->Writes(), 1);
    const auto written = Written();
    ASSERT_EQ(written.CountInts, 2);
    EXPECT_EQ(written.Ints[0], 3);
}

TEST_F(AutoSave, DisposeWritesWhatChangedSinceTheLastTurnWithoutWaitingForTheNext) {
    SavableThread loop(SavableContext{path}, file, container, {AutoSaveSchedule::Runner::OwnThread, 1h});
    loop.StartAutoSave();
    container.SaveInt(7, 5);
    loop.Dispose();  // the loop sleeps for an hour; Dispose wakes it, waits for it, then writes
    EXPECT_FALSE(loop.IsAutoSaving());
    EXPECT_EQ(file->ReadBytes(path), savetest::Fixture("int_7_is_5.bin"));
    // The first turn may or may not have caught the change before Dispose did, so the number of
    // writes is taken here rather than assumed.
    const int writes = file->Writes();
    container.SaveInt(7, 6);
    loop.Dispose();  // already stopped: nothing more is written
    EXPECT_EQ(file->Writes(), writes);
}

TEST_F(AutoSave, DisposeReturnsOnlyAfterAWriteInProgressHasFinished) {
    file->holdWrites = true;
    SavableThread loop(SavableContext{path}, file, container, {AutoSaveSchedule::Runner::OwnThread, 1ms});
    container.SaveInt(1, 1);
    loop.StartAutoSave();
    // From here on the loop is known to be inside a held write, so Dispose has something to wait
    // for.
    ASSERT_TRUE(savetest::WaitUntil([&] { return file->Attempts() >= 1; }));
    std::thread closer([&] {
        loop.Dispose();
        file->Note("disposed");
    });
    // The sleep makes the overlap likely, but the expected events are the same if the closer
    // arrives late.
    std::this_thread::sleep_for(20ms);  // let the closer reach Dispose while the write is held
    file->Release();
    closer.join();
    const auto events = file->Events();
    ASSERT_FALSE(events.empty());
    // Had Dispose returned during the write, "disposed" would stand before "written".
    EXPECT_EQ(events.back(), "disposed");
    EXPECT_EQ(std::count(events.begin(), events.end(), "written"), 1);  // no change came after the write
}

TEST_F(AutoSave, ASecondStartIsRefusedWithAWarningAndStartsNoSecondLoop) {
    SavableThread loop(SavableContext{path}, file, container, {AutoSaveSchedule::Runner::OwnThread, 1ms});
    engine::LogCapture log;
    loop.StartAutoSave();
    loop.StartAutoSave();
    for (int i = 0; i < 5; ++i) {
        const int before = file->Writes();
        container.SaveInt(1, i);
        // Waiting for each write before the next change leaves Dispose nothing to write. A final
        // write from the test's thread would otherwise raise the writer count to 2.
        ASSERT_TRUE(savetest::WaitUntil([&] { return file->Writes() > before; }));
    }
    loop.Dispose();
    EXPECT_EQ(log.Texts(engine::LogLevel::Warning), std::vector<std::string>{"Thread is already started"});
    EXPECT_EQ(file->WriterCount(), 1u);
    EXPECT_EQ(file->MaxInFlight(), 1);
}

TEST_F(AutoSave, RestartingAfterDisposeNeverLeavesTwoLoopsWriting) {
    SavableThread loop(SavableContext{path}, file, container, {AutoSaveSchedule::Runner::OwnThread, 0ms});
    engine::LogCapture log;
    for (int round = 0; round < 50; ++round) {
        loop.StartAutoSave();
        // With no pause between turns, these changes race with the loop; whatever it has not
        // written yet falls to Dispose.
        for (int i = 0; i < 20; ++i) container.SaveInt(static_cast<std::uint16_t>(i), round);
        loop.Dispose();
    }
    const int writes = file->Writes();
    container.SaveInt(1, -1);
    std::this_thread::sleep_for(20ms);  // a loop left running would write this change
    EXPECT_EQ(file->Writes(), writes);
    EXPECT_EQ(file->MaxInFlight(), 1);
    // An empty log also shows that no restart was refused, since a refused start logs a warning.
    EXPECT_EQ(log.Lines().size(), 0u);
    // Id 0 was added first, so it sits at index 0 and holds the value of the last round, 49.
    EXPECT_EQ(Written().Ints[0], 49);
}

TEST_F(AutoSave, AFailedWriteIsRetriedSilentlyUntilOneSucceeds) {
    file->failuresLeft = 3;
    SavableThread loop(SavableContext{path}, file, container, {AutoSaveSchedule::Runner::OwnThread, 1ms});
    engine::LogCapture log;
    loop.StartAutoSave();
    container.SaveInt(7, 5);
    ASSERT_TRUE(savetest::WaitUntil([&] { return file->Writes() >= 1; }));
    loop.Dispose();
    // Three failures and one success. Turns before the change made no attempt, and Dispose found
    // nothing left to write.
    EXPECT_EQ(file->Attempts(), 4);
    EXPECT_EQ(file->ReadBytes(path), savetest::Fixture("int_7_is_5.bin"));
    EXPECT_EQ(log.Lines().size(), 0u);
}

TEST_F(AutoSave, AFolderThatIsMissingIsRetriedUntilItAppears) {
    // Declared before the loop so that it is destroyed after it: the folder must not be removed
    // while the loop can still write there.
    savetest::TempFolder folder;
    const std::string target = (folder.Path() / "later" / "save.bin").string();
    auto disk = std::make_shared<ProbeFile>(std::make_shared<LocalReadFileInterface>());
    SavableThread loop(SavableContext{target}, disk, container, {AutoSaveSchedule::Runner::OwnThread, 1ms});
    loop.StartAutoSave();
    container.SaveInt(7, 5);
    // Several attempts are awaited, since a single one would not show that the loop tries again.
    ASSERT_TRUE(savetest::WaitUntil([&] { return disk->Attempts() >= 3; }));
    EXPECT_EQ(disk->Writes(), 0);
    std::filesystem::create_directory(folder.Path() / "later");
    ASSERT_TRUE(savetest::WaitUntil([&] { return disk->Writes() >= 1; }));
    loop.Dispose();
    EXPECT_EQ(savetest::ReadBinary(target), savetest::Fixture("int_7_is_5.bin"));
}

TEST_F(AutoSave, AFailedFinalWriteIsReportedSinceNothingRetriesIt) {
    SavableThread loop(SavableContext{path}, file, container, {AutoSaveSchedule::Runner::OwnThread, 1h});
    engine::LogCapture log;
    loop.StartAutoSave();
    // The first turn may already try this change and fail in silence. A single failure could be
    // used up there and let the final write succeed, so the supply is far larger than needed.
    file->failuresLeft = 1000;
    container.SaveInt(7, 5);
    loop.Dispose();
    ASSERT_EQ(log.Count(engine::LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "storage full"));
}

// The text of step k, long enough that an overwrite racing with a copy would be seen.
std::string TextOf(std::size_t k) { return std::string(64 + k % 50, static_cast<char>('a' + k % 26)) + std::to_string(k); }

// Each step adds an int entry (id k = 3k), then overwrites text 0 and long 0 in place with k.
// Any record taken between two changes satisfies this; a torn copy would not.
std::string Inconsistency(const DataSource& r) {
    if (r.CountInts == 0) return r.CountString == 0 && r.CountLong == 0 ? "" : "texts before ints";
    for (std::size_t i = 0; i < r.CountInts; ++i)
        if (r.IntIds[i] != i || r.Ints[i] != static_cast<std::int32_t>(3 * i)) return "int entry " + std::to_string(i);
    const std::size_t last = r.CountInts - 1;
    const bool textCaughtUp = r.CountString == 1 && r.Strings[0] == TextOf(last);
    // In step 0 there is no earlier text, so being behind means having none. The test for last > 0
    // comes before last - 1 is used, which would wrap around at zero.
    const bool textBehind = (last == 0 && r.CountString == 0) || (r.CountString == 1 && last > 0 && r.Strings[0] == TextOf(last - 1));
    const bool longCaughtUp = r.CountLong == 1 && r.Longs[0] == static_cast<std::int64_t>(last);
    const bool longBehind = (last == 0 && r.CountLong == 0) || (r.CountLong == 1 && last > 0 && r.Longs[0] == static_cast<std::int64_t>(last - 1));
    if (!(textCaughtUp || textBehind)) return "text after " + std::to_string(last);
    if (!(longCaughtUp || longBehind)) return "long after " + std::to_string(last);
    // Each value passed on its own, but the long is saved after the text, so this pairing was
    // never in the store.
    if (longCaughtUp && !textCaughtUp) return "long ahead of text at " + std::to_string(last);
    return "";
}

TEST(AutoSaveConsistency, EveryWrittenRecordIsOneTheStoreHeld) {
    // Checks each record as it arrives and keeps the first problem, since later ones would hide
    // where it began.
    struct Checker final : IFileInterface {
        void WriteBytes(const std::string&, std::span<const std::uint8_t> bytes) override {
            DataSource record;
            (void)SaveFileReader::Read(bytes, record);
            ++writes;
            std::lock_guard lock(mutex);
            if (auto problem = Inconsistency(record); !problem.empty() && firstProblem.empty()) firstProblem = problem;
        }
        // No bytes stand for a file that is not there, so the store starts empty.
        std::vector<std::uint8_t> ReadBytes(const std::string&) override { return {}; }
        std::mutex mutex;
        std::string firstProblem;
        std::atomic<int> writes{0};
    };
    auto checker = std::make_shared<Checker>();
    {
        // The inner scope ends the store before the results are read.
        SavableAPI store(SavableContext{path}, checker, {AutoSaveSchedule::Runner::OwnThread, 0ms});
        for (std::size_t k = 0; k < 2000; ++k) {
            store.SaveInt(static_cast<std::uint16_t>(k), static_cast<std::int32_t>(3 * k));
            store.SaveString(0, TextOf(k));
            store.SaveLong(0, static_cast<std::int64_t>(k));
        }
    }
    // A single write could be just the final one, which would say nothing about records taken
    // between changes.
    EXPECT_GT(checker->writes.load(), 1);
    std::lock_guard lock(checker->mutex);
    EXPECT_EQ(checker->firstProblem, "");
}

TEST_F(AutoSave, OnTheFrameLoopATurnComesWhenATurnHasPassed) {
    SavableThread loop(SavableContext{path}, file, container, {AutoSaveSchedule::Runner::FrameLoop, 100ms});
    // The times are made up and passed in, so the test needs no sleeping and does not depend on
    // the machine's speed.
    const auto t0 = std::chrono::steady_clock::time_point{} + 1h;
    loop.StartAutoSave();
    container.SaveInt(1, 1);
    // The first pump writes at once; the 100 ms are counted from there.
    loop.Pump(t0);
    EXPECT_EQ(file->Writes(), 1);
    container.SaveInt(1, 2);
    loop.Pump(t0 + 50ms);
    EXPECT_EQ(file->Writes(), 1);
    // Exactly 100 ms after the last turn already counts as due, and PumpAll reaches the loop
    // without being given it.
    SavableThread::PumpAll(t0 + 100ms);
    EXPECT_EQ(file->Writes(), 2);
    EXPECT_EQ(Written().Ints[0], 2);
    SavableThread::PumpAll(t0 + 300ms);  // nothing changed
    EXPECT_EQ(file->Writes(), 2);
    container.SaveInt(1, 3);
    loop.Dispose();
    EXPECT_EQ(file->Writes(), 3);
    container.SaveInt(1, 4);
    SavableThread::PumpAll(t0 + 1h);  // a disposed loop is no longer pumped
    EXPECT_EQ(file->Writes(), 3);
    EXPECT_EQ(file->WriterCount(), 1u);  // all on this thread
}

}  // namespace
