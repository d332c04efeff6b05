// The save file's write-ahead journal: a change is one record and one flush; a read replays whole
// records only; nothing acknowledged is lost to a failing disk, a full one, a damaged or cut-short
// journal, or a kill between the journal and the checkpoint.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "SaveTestSupport.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "template/savable/JournaledFileInterface.h"
#include "template/savable/SavableAPI.h"
#include "template/savable/SaveFileReader.h"
#include "template/savable/SaveFileWriter.h"
#include "template/savable/SaveJournal.h"
#include "tests/support/EachFailingFileStep.h"

namespace {

using namespace std::chrono_literals;
using engine::FailNthFileStep;
using engine::FileStep;
using savetest::Bytes;
using namespace Template::Scripts::Savable;

// File number n: its bytes say n, and its length changes every fourth, so that records are both
// patches and whole files.
Bytes FileNumber(int n) {
    Bytes bytes(static_cast<std::size_t>(64 + 16 * (n / 4)), static_cast<std::uint8_t>(n / 4));
    bytes[static_cast<std::size_t>(n) % bytes.size()] = static_cast<std::uint8_t>(0xA0 + n);
    bytes[0] = static_cast<std::uint8_t>(n);
    return bytes;
}

// A journal made of `records` records on top of FileNumber(0), and the file after each record.
struct MadeJournal {
    Bytes journal;
    std::vector<Bytes> files;        // files[k]: after k records
    std::vector<std::size_t> ends;   // ends[k]: where record k+1 starts
};
MadeJournal MakeJournal(int records, std::uint64_t salt = 77) {
    MadeJournal made;
    made.files.push_back(FileNumber(0));
    made.journal = SaveJournal::EncodeHeader(salt, made.files[0]);
    made.ends.push_back(made.journal.size());
    for (int k = 1; k <= records; ++k) {
        made.files.push_back(FileNumber(k));
        const Bytes record = SaveJournal::EncodeRecord(salt, static_cast<std::uint64_t>(k), made.files[k - 1], made.files[k]);
        made.journal.insert(made.journal.end(), record.begin(), record.end());
        made.ends.push_back(made.journal.size());
    }
    return made;
}

TEST(SaveJournalReplay, AppliesEveryWholeRecordInOrderAndOnlyOntoTheFileItsHeaderNames) {
    const MadeJournal made = MakeJournal(9);
    const auto replayed = SaveJournal::Replay(made.files[0], made.journal);
    EXPECT_TRUE(replayed.applies);
    EXPECT_EQ(replayed.records, 9u);
    EXPECT_EQ(replayed.file, made.files[9]);
    EXPECT_FALSE(replayed.damagedAt);

    // Replaced since (the checkpoint's rename lasted, the new header did not): the old journal is
    // not applied to the new file.
    const auto stale = SaveJournal::Replay(made.files[9], made.journal);
    EXPECT_FALSE(stale.applies);
    EXPECT_EQ(stale.file, made.files[9]);
    // No journal, or zeros where it would be: the file as it is.
    EXPECT_EQ(SaveJournal::Replay(made.files[0], {}).file, made.files[0]);
    EXPECT_EQ(SaveJournal::Replay(made.files[0], Bytes(4096, 0)).file, made.files[0]);
    // Records of an older journal behind a new header (same room, new salt) are not this one's.
    Bytes reused = made.journal;
    const Bytes header = SaveJournal::EncodeHeader(78, made.files[0]);
    std::copy(header.begin(), header.end(), reused.begin());
    const auto older = SaveJournal::Replay(made.files[0], reused);
    EXPECT_TRUE(older.applies);
    EXPECT_EQ(older.records, 0u);
    EXPECT_EQ(older.file, made.files[0]);
}

TEST(SaveJournalReplay, AJournalCutAnywhereGivesTheFileOfItsLastWholeRecord) {
    const MadeJournal made = MakeJournal(6);
    for (std::size_t cut = 0; cut <= made.journal.size(); ++cut) {
        const auto replayed = SaveJournal::Replay(made.files[0], std::span(made.journal).first(cut));
        const auto whole = static_cast<std::size_t>(
            std::upper_bound(made.ends.begin(), made.ends.end(), cut) - made.ends.begin());
        const std::size_t records = whole == 0 ? 0 : whole - 1;
        ASSERT_EQ(replayed.file, made.files[records]) << "cut at byte " << cut;
    }
}

TEST(SaveJournalReplay, ADamagedByteAnywhereStopsTheReplayBeforeTheRecordItIsIn) {
    const MadeJournal made = MakeJournal(5);
    int named = 0;
    for (std::size_t at = 0; at < made.journal.size(); ++at) {
        Bytes damaged = made.journal;
        damaged[at] ^= 0x10;
        const auto replayed = SaveJournal::Replay(made.files[0], damaged);
        if (at < SaveJournal::HeaderBytes) {
            ASSERT_FALSE(replayed.applies) << "byte " << at;
            ASSERT_EQ(replayed.file, made.files[0]);
            continue;
        }
        const auto record = static_cast<std::size_t>(
            std::upper_bound(made.ends.begin(), made.ends.end(), at) - made.ends.begin() - 1);
        ASSERT_EQ(replayed.file, made.files[record]) << "byte " << at;
        named += replayed.damagedAt == made.ends[record];
    }
    EXPECT_GT(named, 0) << "a record that starts as one but does not check out is named";
}

class JournaledSaveFile : public ::testing::Test {
protected:
    savetest::TempFolder folder;
    std::string path = folder.File("save.bin");
    std::string journalPath = JournaledFileInterface::JournalPathOf(path);

    [[nodiscard]] Bytes OnDisk() const { return savetest::ReadBinary(path); }
    [[nodiscard]] Bytes Replayed() const { return JournaledFileInterface::ReadWithJournal(path); }
};

TEST_F(JournaledSaveFile, ChangesGoToTheJournalAndTheSaveFileCatchesUpAtACheckpoint) {
    JournaledFileInterface disk;
    disk.WriteBytes(path, FileNumber(1));
    EXPECT_EQ(OnDisk(), FileNumber(1)) << "the first write replaces the save file and starts the journal";
    const auto room = std::filesystem::file_size(journalPath);
    for (int n = 2; n <= 12; ++n) {
        disk.WriteBytes(path, FileNumber(n));
        EXPECT_EQ(Replayed(), FileNumber(n));
    }
    EXPECT_EQ(OnDisk(), FileNumber(1)) << "later changes are records in the journal only";
    EXPECT_EQ(std::filesystem::file_size(journalPath), room) << "records overwrite the journal's room";
    disk.Checkpoint(path);
    EXPECT_EQ(OnDisk(), FileNumber(12));
    EXPECT_EQ(SaveJournal::Replay(OnDisk(), savetest::ReadBinary(journalPath)).records, 0u);
    EXPECT_EQ(Replayed(), FileNumber(12));
}

TEST_F(JournaledSaveFile, ASaveFileWithoutAJournalReadsAsBefore) {
    engine::ReplaceFileAtomically(path, FileNumber(5));
    JournaledFileInterface disk;
    EXPECT_EQ(disk.ReadBytes(path), FileNumber(5));
    EXPECT_TRUE(disk.ReadBytes(folder.File("none.bin")).empty());
}

TEST_F(JournaledSaveFile, ARoomThatRunsOutOrAnOldJournalIsFoldedIntoTheSaveFile) {
    {
        JournaledFileInterface disk(JournalLimits{1, 1h});  // the room of four files
        const std::size_t room = (4 * (FileNumber(1).size() + 64) + 4095) / 4096 * 4096;
        std::size_t written = SaveJournal::HeaderBytes;
        int lastFolded = 1;
        disk.WriteBytes(path, FileNumber(1));
        for (int n = 2; n <= 200; ++n) {
            written += SaveJournal::EncodeRecord(0, 0, FileNumber(n - 1), FileNumber(n)).size();
            disk.WriteBytes(path, FileNumber(n));
            ASSERT_EQ(Replayed(), FileNumber(n));
            if (OnDisk() == FileNumber(n)) lastFolded = n;
            if (written > room) break;
        }
        EXPECT_GT(lastFolded, 1) << "a full room started a new journal";
    }
    JournaledFileInterface disk(JournalLimits{256 * 1024, 0s});
    disk.WriteBytes(path, FileNumber(3));
    disk.WriteBytes(path, FileNumber(4));
    disk.WriteBytes(path, FileNumber(5));
    EXPECT_EQ(OnDisk(), FileNumber(5)) << "with no age allowed every write folds the journal in";
}

TEST_F(JournaledSaveFile, ADamagedJournalIsReadUpToTheDamageAndSaysSo) {
    {
        JournaledFileInterface disk;
        for (int n = 1; n <= 4; ++n) disk.WriteBytes(path, FileNumber(n));
    }
    Bytes journal = savetest::ReadBinary(journalPath);
    const MadeJournal offsets = MakeJournal(0);
    const std::size_t second = offsets.ends[0] + SaveJournal::EncodeRecord(0, 0, FileNumber(1), FileNumber(2)).size();
    journal[second + 40] ^= 0xFF;  // inside the record that makes file 3
    savetest::WriteBinary(journalPath, journal);
    engine::LogCapture log;
    JournaledFileInterface disk;
    EXPECT_EQ(disk.ReadBytes(path), FileNumber(2));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "holds a record that is not whole at byte " + std::to_string(second)));
}

// The store on a disk that fails, once per file step, with a room so small that a new journal
// starts within the run: after every turn the file as read back holds the last change the store
// wrote, or, when the turn failed, the one before it or the new one; never anything else.
TEST_F(JournaledSaveFile, EveryFailingStepLosesNoAcknowledgedChange) {
    // Odd changes make the file grow (a whole-file record), even ones change a value in place (a patch).
    const auto change = [](SavableAPI& store, int n) {
        if (n % 2) store.SaveString(1, std::string(static_cast<std::size_t>(200 * n), static_cast<char>('a' + n % 26)));
        else store.SaveInt(2, n);
    };
    const auto runs = testing_support::EachFailingFileStep([&](FailNthFileStep& faults) {
        std::filesystem::remove(path);
        std::filesystem::remove(journalPath);
        auto disk = std::make_shared<JournaledFileInterface>(JournalLimits{1, 1h});
        const auto t0 = std::chrono::steady_clock::now();
        auto now = t0;
        Bytes acknowledged;
        Bytes firstSaved;
        {
            SavableAPI store(SavableContext{path}, disk, {AutoSaveSchedule::Runner::FrameLoop, 100ms});
            engine::InjectedFileFaults injected(faults);
            for (int n = 0; n < 30; ++n) {
                SCOPED_TRACE("change " + std::to_string(n));
                change(store, n);
                const Bytes fresh = SaveFileWriter::Write(store.DataSource());
                const bool failedBefore = faults.Failed().has_value();
                SavableThread::PumpAll(now);
                now += 100ms;
                if (!failedBefore && faults.Failed()) {
                    const Bytes read = Replayed();
                    EXPECT_TRUE(read == acknowledged || read == fresh) << "a failed write kept what was acknowledged";
                    SavableThread::PumpAll(now);  // the next turn writes again
                    now += 100ms;
                }
                ASSERT_EQ(Replayed(), fresh);
                acknowledged = fresh;
                if (n == 0) firstSaved = OnDisk();
            }
            if (!faults.Failed()) EXPECT_NE(OnDisk(), firstSaved) << "the journal's room ran out and a new one started";
        }
        // The faults end before the store closes (they were injected after it was made).
        EXPECT_EQ(Replayed(), acknowledged);
        EXPECT_EQ(OnDisk(), acknowledged) << "the close folds the journal in";
    });
    EXPECT_EQ(runs.failed, (std::set<FileStep>{FileStep::Write, FileStep::Flush, FileStep::Rename, FileStep::FlushFolder}));
}

// A full disk: writes fail while it is full, the store keeps its values and the next turn after
// room comes back saves them; what was saved before is never lost.
TEST_F(JournaledSaveFile, AFullDiskLosesNothingAndTheChangesReachTheFileWhenThereIsRoom) {
    auto disk = std::make_shared<JournaledFileInterface>();
    engine::FullDisk full;
    full.SetFull(false);
    engine::InjectedFileFaults injected(full);
    auto now = std::chrono::steady_clock::now();
    SavableAPI store(SavableContext{path}, disk, {AutoSaveSchedule::Runner::FrameLoop, 100ms});
    store.SaveInt(1, 10);
    SavableThread::PumpAll(now += 100ms);
    store.SaveInt(1, 11);
    SavableThread::PumpAll(now += 100ms);
    const Bytes saved = SaveFileWriter::Write(store.DataSource());
    ASSERT_EQ(Replayed(), saved);
    full.SetFull(true);
    for (int value = 12; value < 20; ++value) {
        store.SaveInt(1, value);
        SavableThread::PumpAll(now += 100ms);
        ASSERT_EQ(Replayed(), saved) << "a refused record leaves the journal's last whole one";
    }
    EXPECT_GT(full.Refused(), 0u);
    full.SetFull(false);
    SavableThread::PumpAll(now += 100ms);
    EXPECT_EQ(Replayed(), SaveFileWriter::Write(store.DataSource()));
    EXPECT_EQ(store.GetInt(1, 0), 19);
}

// Kills a process that saves through the journal as fast as it can, telling the parent each
// number it saved: whatever moment the kill lands on (a record, a checkpoint's rename, the new
// journal's header), the file read back is whole and holds the last number acknowledged or a later one.
[[noreturn]] void SaveForever(const std::string& file, int acknowledgedPipe) {
    JournaledFileInterface disk(JournalLimits{1, 1h});  // a new journal every few records
    std::int64_t n = 0;
    DataSource read;
    if (!SaveFileReader::Read(disk.ReadBytes(file), read).Cut && read.CountLong == 1) n = read.Longs[0];
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < giveUp) {
        auto record = savetest::EmptyRecord();
        savetest::Put(record, LongSection, 1, ++n);
        savetest::Put(record, StringSection, 2, std::string(static_cast<std::size_t>(n % 300), 'k'));
        disk.WriteBytes(file, SaveFileWriter::Write(record));
        if (::write(acknowledgedPipe, &n, sizeof n) != sizeof n) ::_exit(4);
    }
    ::_exit(3);
}

TEST_F(JournaledSaveFile, AKillAtAnyMomentLosesNoAcknowledgedChange) {
    std::mt19937 random(20261225);
    std::int64_t last = 0;
    for (int round = 0; round < 60; ++round) {
        int pipeEnds[2];
        ASSERT_EQ(::pipe(pipeEnds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeEnds[0]);
            SaveForever(path, pipeEnds[1]);
        }
        ::close(pipeEnds[1]);
        std::int64_t acknowledged = 0;
        ASSERT_EQ(::read(pipeEnds[0], &acknowledged, sizeof acknowledged), static_cast<ssize_t>(sizeof acknowledged));
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 4000));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving process ended by itself";
        std::int64_t n = 0;
        while (::read(pipeEnds[0], &n, sizeof n) == static_cast<ssize_t>(sizeof n)) acknowledged = n;
        ::close(pipeEnds[0]);
        DataSource read;
        ASSERT_FALSE(SaveFileReader::Read(Replayed(), read).Cut) << "round " << round << ": the file read back is whole";
        ASSERT_EQ(read.CountLong, 1);
        ASSERT_GE(read.Longs[0], acknowledged) << "round " << round;
        ASSERT_GT(read.Longs[0], last);
        last = read.Longs[0];
    }
}

}  // namespace
