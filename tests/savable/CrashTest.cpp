// A process killed while it saves leaves a save file that holds one whole record it wrote.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "SaveTestSupport.h"
#include "template/savable/LocalReadFileInterface.h"
#include "template/savable/SavableAPI.h"
#include "template/savable/SaveFileReader.h"
#include "template/savable/SaveFileWriter.h"

namespace {

using namespace Template::Scripts::Savable;

// Record number n checks itself: every entry is derived from n, and its size swings across the
// 256-, 512- and 1024-byte file lengths.
DataSource RecordNumber(std::int64_t n) {
    auto record = savetest::EmptyRecord();
    savetest::Put(record, LongSection, 1, n);
    const std::size_t ints = static_cast<std::size_t>(n % 40);
    for (std::size_t i = 0; i < ints; ++i)
        savetest::Put(record, IntSection, static_cast<std::uint16_t>(i), static_cast<std::int32_t>(n + static_cast<std::int64_t>(i)));
    savetest::Put(record, StringSection, 2, std::string(static_cast<std::size_t>(n * 37 % 700), static_cast<char>('a' + n % 26)));
    savetest::Put(record, DoubleSection, 3, static_cast<double>(n) * 0.5);
    return record;
}

// The record's number when the record is one of the above and whole; -1 otherwise.
std::int64_t NumberOf(const std::vector<std::uint8_t>& bytes) {
    DataSource read;
    if (SaveFileReader::Read(bytes, read).Cut || read.CountLong != 1 || read.LongIds[0] != 1) return -1;
    const std::int64_t n = read.Longs[0];
    return n >= 0 && SaveFileWriter::Write(RecordNumber(n)) == bytes ? n : -1;
}

// Writes records n+1, n+2, ... after the one in the file, telling `started` after the first.
[[noreturn]] void SaveForever(const std::string& file, int started) {
    LocalReadFileInterface disk;
    std::int64_t n = NumberOf(disk.ReadBytes(file));
    disk.WriteBytes(file, SaveFileWriter::Write(RecordNumber(++n)));
    const char ready = 1;
    if (::write(started, &ready, 1) != 1) ::_exit(4);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < giveUp) disk.WriteBytes(file, SaveFileWriter::Write(RecordNumber(++n)));
    ::_exit(3);  // never killed: the parent reports it
}

TEST(CrashWhileSaving, EveryKillLeavesAWholeRecordThatWasWritten) {
    savetest::TempFolder folder;
    const std::string file = folder.File("save.bin");
    LocalReadFileInterface().WriteBytes(file, SaveFileWriter::Write(RecordNumber(0)));
    std::mt19937 random(20240611);  // a fixed seed: the same kill moments on every run
    std::int64_t last = 0;
    for (int round = 0; round < 200; ++round) {
        int started[2];
        ASSERT_EQ(::pipe(started), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) SaveForever(file, started[1]);
        ::close(started[1]);
        char ready = 0;
        const bool wrote = ::read(started[0], &ready, 1) == 1;
        ::close(started[0]);
        // The kill lands somewhere in the run of writes that follows the first.
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(wrote && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the saving process ended by itself";
        const std::int64_t n = NumberOf(savetest::ReadBinary(file));
        ASSERT_GT(n, last) << "round " << round << ": the file holds no whole record, or one older than the child's first";
        last = n;
    }
    // What the killed writers left beside the file goes when a store opens it.
    {
        SavableAPI store(SavableContext{file}, std::make_shared<LocalReadFileInterface>(),
                         AutoSaveSchedule{AutoSaveSchedule::Runner::FrameLoop});
        EXPECT_EQ(store.GetLong(1, -1), last);
    }
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"save.bin"});
}

}  // namespace
