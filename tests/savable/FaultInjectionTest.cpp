// The save file on a disk that fails: each write, flush and rename of a run of changes fails in
// turn, the n-th for n = 1, 2, ... until a run meets no fault. The autosave loop writes again at
// its next turn, and the file read back is at every moment the old record or the new one.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "SaveTestSupport.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "template/savable/LocalReadFileInterface.h"
#include "template/savable/SavableAPI.h"
#include "template/savable/SaveFileWriter.h"
#include "tests/support/EachFailingFileStep.h"

namespace {

using namespace std::chrono_literals;
using engine::FailNthFileStep;
using engine::FileStep;
using savetest::Bytes;
using namespace Template::Scripts::Savable;

// The changes of one run: each makes the record differ from the one before, and the third makes
// the file grow from 256 to 512 bytes, so that a mix of two records would show.
void Change(SavableAPI& store, int step) {
    switch (step) {
        case 0: store.SaveInt(1, 11); break;
        case 1: store.SaveString(2, "a text"); break;
        case 2: store.SaveString(3, std::string(300, 'x')); break;
        default: store.DeleteInt(1); break;
    }
}
constexpr int kChanges = 4;

Bytes FileOf(const SavableAPI& store) { return SaveFileWriter::Write(store.DataSource()); }

class SaveStoreFaults : public ::testing::Test {
protected:
    savetest::TempFolder folder;
    std::string path = folder.File("save.bin");

    // The file before the run: one entry, written while nothing fails.
    Bytes WriteFirstRecord() {
        DataSource record = savetest::EmptyRecord();
        savetest::Put(record, IntSection, 9, 99);
        const Bytes bytes = SaveFileWriter::Write(record);
        engine::ReplaceFileAtomically(path, bytes);
        return bytes;
    }

    [[nodiscard]] Bytes OnDisk() const { return savetest::ReadBinary(path); }
    [[nodiscard]] std::vector<std::string> Files() const {
        auto names = folder.Names();
        std::sort(names.begin(), names.end());
        return names;
    }

    // Runs the changes with the frame-loop schedule, one turn after each, with `faults` injected;
    // checks the file after every turn.
    void RunOnTheFrameLoop(FailNthFileStep& faults) {
        Bytes old = WriteFirstRecord();
        const auto t0 = std::chrono::steady_clock::now();
        auto now = t0;
        {
            SavableAPI store(SavableContext{path}, std::make_shared<LocalReadFileInterface>(),
                             {AutoSaveSchedule::Runner::FrameLoop, 100ms});
            engine::InjectedFileFaults injected(faults);
            for (int step = 0; step < kChanges; ++step) {
                SCOPED_TRACE("change " + std::to_string(step));
                Change(store, step);
                const Bytes fresh = FileOf(store);
                const bool failedBefore = faults.Failed().has_value();
                SavableThread::PumpAll(now);
                now += 100ms;
                const bool failedNow = !failedBefore && faults.Failed();
                if (failedNow && *faults.Failed() != FileStep::FlushFolder) {
                    EXPECT_EQ(OnDisk(), old) << "a write that failed before its rename leaves the old record whole";
                    EXPECT_EQ(Files(), std::vector<std::string>{"save.bin"}) << "and no temporary beside it";
                    SavableThread::PumpAll(now);  // the next turn writes again
                    now += 100ms;
                }
                EXPECT_EQ(OnDisk(), fresh) << "after the retry the file holds the new record";
                EXPECT_EQ(Files(), std::vector<std::string>{"save.bin"});
                old = fresh;
            }
        }
        EXPECT_EQ(OnDisk(), old) << "nothing was pending when the store closed";
    }
};

TEST_F(SaveStoreFaults, EveryFailingStepOfAFrameLoopRunIsRetriedAndTheFileIsAlwaysTheOldOrTheNewRecord) {
    // A failed write is written again whole, so a failing run has more steps than a clean one.
    const auto runs = testing_support::EachFailingFileStep([&](FailNthFileStep& faults) { RunOnTheFrameLoop(faults); });
    EXPECT_GE(runs.clean, 4u * kChanges) << "each change writes, flushes, renames and flushes the folder";
    EXPECT_EQ(runs.failed, (std::set<FileStep>{FileStep::Write, FileStep::Flush, FileStep::Rename, FileStep::FlushFolder}))
        << "the runs made every kind of step fail";
}

TEST_F(SaveStoreFaults, AFailingLastWriteWhenTheStoreClosesKeepsTheOldRecordAndSaysSo) {
    testing_support::EachFailingFileStep([&](FailNthFileStep& faults) {
        const Bytes old = WriteFirstRecord();
        engine::LogCapture log;
        Bytes fresh;
        {
            SavableAPI store(SavableContext{path}, std::make_shared<LocalReadFileInterface>(),
                             {AutoSaveSchedule::Runner::FrameLoop, 100ms});
            engine::InjectedFileFaults injected(faults);
            store.SaveInt(1, 11);
            fresh = FileOf(store);
            store.Dispose();  // no turn came: the close writes
        }
        if (!faults.Failed()) return;
        const bool renamed = *faults.Failed() == FileStep::FlushFolder;
        EXPECT_EQ(OnDisk(), renamed ? fresh : old);
        EXPECT_EQ(Files(), std::vector<std::string>{"save.bin"});
        const auto errors = log.Texts(engine::LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("could not be written when the store closed"), std::string::npos) << errors[0];
    }, 20);
}

// The store's own thread, turning every few milliseconds, while another thread reads the file as
// fast as it can: every read is one of the records the store held, whole.
TEST_F(SaveStoreFaults, OnItsOwnThreadTheLoopRetriesAndAReaderNeverSeesAMix) {
    testing_support::EachFailingFileStep([&](FailNthFileStep& faults) {
        std::vector<Bytes> whole{WriteFirstRecord()};
        std::atomic<bool> reading{true};
        std::atomic<int> mixes{0};
        std::atomic<int> reads{0};
        // What the reader saw is judged once every record is known: the store's thread may put a
        // change on disk before this thread has noted the change's record.
        std::vector<Bytes> seenAll;
        std::thread reader([&] {
            while (reading.load()) {
                Bytes seen;
                try {
                    seen = engine::ReadWholeFile(path);
                } catch (const engine::FileError&) {
                    ++mixes;  // the file is never missing
                    continue;
                }
                if (std::find(seenAll.begin(), seenAll.end(), seen) == seenAll.end()) seenAll.push_back(std::move(seen));
                ++reads;
            }
        });
        {
            SavableAPI store(SavableContext{path}, std::make_shared<LocalReadFileInterface>(),
                             {AutoSaveSchedule::Runner::OwnThread, 2ms});
            engine::InjectedFileFaults injected(faults);
            for (int step = 0; step < kChanges; ++step) {
                Change(store, step);
                const Bytes fresh = FileOf(store);
                whole.push_back(fresh);
                EXPECT_TRUE(savetest::WaitUntil([&] { return OnDisk() == fresh; }))
                    << "the loop wrote change " << step << " in the end";
            }
        }
        reading.store(false);
        reader.join();
        for (const Bytes& seen : seenAll)
            if (std::find(whole.begin(), whole.end(), seen) == whole.end()) ++mixes;
        EXPECT_EQ(mixes.load(), 0) << "of " << reads.load() << " reads";
        EXPECT_EQ(Files(), std::vector<std::string>{"save.bin"});
    });
}

}  // namespace
