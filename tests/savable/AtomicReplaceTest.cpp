// Replacing the save file: the old content stays whole until the new one takes its place.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <system_error>

#include "SaveTestSupport.h"
#include "engine/platform/Files.h"
#include "template/savable/LocalReadFileInterface.h"
#include "template/savable/SavableAPI.h"

namespace {

using savetest::Bytes;
using Template::Scripts::Savable::LocalReadFileInterface;

// A folder lists its entries in no fixed order, so lists of names are sorted before they are
// compared.
std::vector<std::string> Sorted(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
}

// The id of a process that has ended and been waited for, so that nothing runs under it.
pid_t EndedProcess() {
    const pid_t child = ::fork();
    // _exit leaves at once, without running the test program's exit handlers or flushing its
    // buffered output a second time. The wait that follows is needed because an ended child keeps
    // its id until it is waited for.
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

// A process that runs until it is stopped.
class RunningProcess {
public:
    // Both processes come out of the fork here. The child stays inside the constructor and never
    // goes on to run the test's own code.
    RunningProcess() : _pid(::fork()) {
        if (_pid == 0) {
            ::pause();
            ::_exit(0);
        }
    }
    // Kills and then waits, so that no ended child is left holding its id.
    ~RunningProcess() {
        ::kill(_pid, SIGKILL);
        ::waitpid(_pid, nullptr, 0);
    }
    [[nodiscard]] pid_t Pid() const noexcept { return _pid; }

private:
    pid_t _pid;
};

class AtomicReplace : public ::testing::Test {
protected:
    // Must stay declared above `file`, whose initializer asks the folder for its path.
    savetest::TempFolder folder;
    std::string file = folder.File("save.bin");
    LocalReadFileInterface disk;
};

TEST_F(AtomicReplace, CreatesAMissingFileAndReadsItBack) {
    const Bytes bytes = {1, 2, 3};
    disk.WriteBytes(file, bytes);
    EXPECT_EQ(disk.ReadBytes(file), bytes);
}

// A missing file is the normal first start and reads as empty, unlike a path that exists but
// cannot be read, which throws further down.
TEST_F(AtomicReplace, ANoFilePathReadsAsNoBytes) { EXPECT_TRUE(disk.ReadBytes(file).empty()); }

// Writing in place would change what an open handle or another link to the old file sees; a
// replacement leaves the old file untouched and puts a new one under the name.
TEST_F(AtomicReplace, TheOldFileIsNeverWrittenInPlace) {
    disk.WriteBytes(file, Bytes(300, 0xAA));
    const std::string oldLink = folder.File("old-link");
    // A second hard link to the old file. Writing in place would change the 300 bytes seen through
    // it, while a rename over the name leaves them alone.
    ASSERT_EQ(::link(file.c_str(), oldLink.c_str()), 0);
    disk.WriteBytes(file, Bytes(10, 0xBB));
    EXPECT_EQ(savetest::ReadBinary(oldLink), Bytes(300, 0xAA));
    EXPECT_EQ(savetest::ReadBinary(file), Bytes(10, 0xBB));
}

TEST_F(AtomicReplace, LeavesNoTemporaryFileBehind) {
    // The sizes run 0, 100, up to 400, so the first round creates the file empty and the others
    // replace it.
    for (int i = 0; i < 5; ++i) disk.WriteBytes(file, Bytes(static_cast<std::size_t>(i) * 100, 1));
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"save.bin"});
}

TEST_F(AtomicReplace, AFailedReplacementReachesTheCallerAndLeavesNothingBehind) {
    const std::string blocked = folder.File("blocked");
    std::filesystem::create_directory(blocked);
    std::filesystem::create_directory(folder.Path() / "blocked" / "inside");  // cannot be renamed over
    try {
        disk.WriteBytes(blocked, Bytes{1});
        FAIL() << "a folder was replaced by a file";
    } catch (const std::system_error& error) {
        // The message has to name the path the caller gave.
        EXPECT_NE(std::string(error.what()).find(blocked), std::string::npos) << error.what();
    }
    EXPECT_TRUE(std::filesystem::is_directory(blocked));
    // The temporary of the failed attempt would be listed beside the folder.
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"blocked"});
}

TEST_F(AtomicReplace, AFolderThatDoesNotExistIsAnError) {
    // Writing does not create the parent folder; CreateParentFolders is the separate step for
    // that.
    EXPECT_THROW(disk.WriteBytes(folder.File("missing/save.bin"), Bytes{1}), std::system_error);
}

TEST_F(AtomicReplace, KeepsThePermissionsOfTheFileItReplaces) {
    disk.WriteBytes(file, Bytes{1});
    // 0640 differs from the 0644 a new file gets under the common umask 022, so a replacement that
    // did not copy the mode would show.
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    disk.WriteBytes(file, Bytes{2});
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    // The mask drops the file type bits, which st_mode holds as well.
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

// If this read as empty, a caller would take an existing save for a first start and could write
// over it.
TEST_F(AtomicReplace, AnUnreadableFileIsAnErrorNotAnEmptyFile) {
    std::filesystem::create_directory(file);  // exists, but cannot be read as a file
    EXPECT_THROW((void)disk.ReadBytes(file), std::system_error);
}

TEST_F(AtomicReplace, PlainWholeFileWriteAndRead) {
    // The long write comes first, so that bytes left over from it would show after the short one.
    engine::WriteWholeFile(file, Bytes(70000, 7));
    engine::WriteWholeFile(file, Bytes(3, 8));  // truncates what was there
    EXPECT_TRUE(engine::FileExists(file));
    EXPECT_EQ(engine::ReadWholeFile(file), Bytes(3, 8));
}

}  // namespace

namespace {

// Replacing the link itself used to make it a plain file and leave the file it named as it was.
TEST_F(AtomicReplace, ASymbolicLinkStaysALinkAndTheFileItNamesIsReplaced) {
    std::filesystem::create_directory(folder.Path() / "real");
    struct Case {
        const char* name;
        std::string target;  // what the link holds
        std::string file;    // the file it finally names
    };
    // The order matters: "to a link" points at relative.link, which the first case creates. A
    // relative target counts from the folder of the link, not from the working folder. The
    // dangling link names a file that does not exist until the write makes it.
    const Case cases[] = {
        {"relative", "real/save.bin", folder.File("real/save.bin")},
        {"absolute", folder.File("real/other.bin"), folder.File("real/other.bin")},
        {"to a link", "relative.link", folder.File("real/save.bin")},
        {"dangling", "real/new.bin", folder.File("real/new.bin")},
    };
    disk.WriteBytes(folder.File("real/save.bin"), Bytes{1});
    disk.WriteBytes(folder.File("real/other.bin"), Bytes{1});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string link = folder.File(std::string(c.name) + ".link");
        std::filesystem::create_symlink(c.target, link);
        const Bytes fresh = {9, static_cast<std::uint8_t>(c.target.size())};
        disk.WriteBytes(link, fresh);
        // The link has to survive with its text unchanged, and the bytes have to be found both at
        // the final file and through the link.
        EXPECT_TRUE(std::filesystem::is_symlink(link));
        EXPECT_EQ(std::filesystem::read_symlink(link).string(), c.target);
        EXPECT_EQ(savetest::ReadBinary(c.file), fresh);
        EXPECT_EQ(disk.ReadBytes(link), fresh);
    }
    // Four links and the folder, so no temporary was left beside a link.
    EXPECT_EQ(Sorted(folder.Names()),
              (std::vector<std::string>{"absolute.link", "dangling.link", "real", "relative.link", "to a link.link"}));
    // The same check in the folder of the real files, where new.bin has appeared through the
    // dangling link.
    EXPECT_EQ(Sorted(std::vector<std::string>{"new.bin", "other.bin", "save.bin"}), [&] {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(folder.Path() / "real")) names.push_back(e.path().filename());
        return Sorted(names);
    }());
}

TEST_F(AtomicReplace, LinksThatLeadInACircleAreAnError) {
    // A link may name something that does not exist yet, so the circle can be closed by the second
    // call. Following it would never end, so the write has to give up with an error.
    std::filesystem::create_symlink("b.link", folder.File("a.link"));
    std::filesystem::create_symlink("a.link", folder.File("b.link"));
    EXPECT_THROW(disk.WriteBytes(folder.File("a.link"), Bytes{1}), std::system_error);
}

// Writers killed mid-write leave <file>.tmp.<pid>.<n>; only those of processes that are gone are
// left-overs. A live writer's temporary (ours or another process's) and other files stay.
TEST_F(AtomicReplace, OnlyTheTemporariesOfEndedWritersOfThisFileAreRemoved) {
    // Lives to the end of the test, so that its id belongs to a running process while the
    // temporaries are sorted out.
    const RunningProcess running;
    const std::string ended = std::to_string(EndedProcess());
    const std::string own = std::to_string(::getpid());
    const std::string live = std::to_string(running.Pid());
    disk.WriteBytes(file, Bytes{1});
    // Both the id and the number must be whole decimal numbers, and the id must be that of an
    // ended process.
    const std::vector<std::string> stale = {"save.bin.tmp." + ended + ".0", "save.bin.tmp." + ended + ".17"};
    // Each name misses one condition: the writer is this process or a live one, the file is
    // another, the number is absent, empty or ends in a letter, the id starts with a letter or is
    // 0, or the name is no temporary at all.
    const std::vector<std::string> kept = {"save.bin",
                                           "save.bin.tmp." + own + ".3",
                                           "save.bin.tmp." + live + ".0",
                                           "other.bin.tmp." + ended + ".0",
                                           "save.bin.tmp." + ended,
                                           "save.bin.tmp." + ended + ".",
                                           "save.bin.tmp." + ended + ".1x",
                                           "save.bin.tmp.x" + ended + ".1",
                                           "save.bin.tmp.0.1",
                                           "save.bin.bak"};
    for (const auto& name : stale) savetest::WriteBinary(folder.File(name), Bytes{7});
    // save.bin itself was written above and is left out here.
    for (const auto& name : kept)
        if (name != "save.bin") savetest::WriteBinary(folder.File(name), Bytes{7});
    std::filesystem::create_directory(folder.File("save.bin.tmp." + ended + ".99"));  // not a file: not ours
    // The result is the number of files removed: the two stale ones, without the folder of the
    // same pattern.
    EXPECT_EQ(engine::RemoveStaleTemporaries(file), 2);
    std::vector<std::string> expected = kept;
    expected.push_back("save.bin.tmp." + ended + ".99");
    EXPECT_EQ(Sorted(folder.Names()), Sorted(expected));
    // A folder that does not exist holds no leftovers, so this gives 0 and does not throw.
    EXPECT_EQ(engine::RemoveStaleTemporaries(folder.File("missing/save.bin")), 0);
}

TEST_F(AtomicReplace, AStoreRemovesTheLeftoversOfItsFileWhenItOpens) {
    using namespace Template::Scripts::Savable;
    const std::string ended = std::to_string(EndedProcess());
    std::filesystem::create_directory(folder.Path() / "real");
    std::filesystem::create_symlink("real/save.bin", file);  // beside the file the link names
    // The leftover lies beside the real file, because that is where a write through the link puts
    // its temporary. A store that searched only beside the link would miss it.
    savetest::WriteBinary(folder.File("real/save.bin.tmp." + ended + ".4"), Bytes{7});
    {
        // No frame-loop turn is run in this block, so the changed entry reaches the disk when the
        // store closes at its end. That is why save.bin exists afterwards.
        SavableAPI store(SavableContext{file}, std::make_shared<LocalReadFileInterface>(),
                         AutoSaveSchedule{AutoSaveSchedule::Runner::FrameLoop});
        store.SaveInt(1, 2);
    }
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder.Path() / "real")) names.push_back(e.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"save.bin"});
    EXPECT_TRUE(std::filesystem::is_symlink(file));
}

// Compares whole messages, so changing the wording in the engine means changing it here.
TEST(FileErrors, SayWhatFailedInOurOwnWords) {
    savetest::TempFolder folder;
    std::filesystem::create_directory(folder.Path() / "dir");
    savetest::WriteBinary(folder.File("plain"), Bytes{1});
    std::filesystem::create_symlink("/dev/null", folder.Path() / "to-null");
    // Opening a pipe for reading normally waits for a writer, and there is none. Reading one must
    // therefore be refused, or the test would hang.
    ASSERT_EQ(::mkfifo(folder.File("pipe").c_str(), 0600), 0);
    struct Case {
        const char* name;
        std::function<void()> step;
        std::string text;
    };
    // The path in a message is the one that helps the caller. For plain/x/y it is "plain", the
    // part that is in the way, and for the device it is the link that was passed in, not
    // /dev/null. In the last case the file has 1 byte and the bound is 0, so one byte too many is
    // enough.
    const Case cases[] = {
        {"missing", [&] { (void)engine::ReadWholeFile(folder.File("none")); },
         "cannot open '" + folder.File("none") + "': no such file or folder"},
        {"a folder", [&] { (void)engine::ReadWholeFile(folder.File("dir")); },
         "cannot read '" + folder.File("dir") + "': it is a folder"},
        {"under a file", [&] { engine::CreateParentFolders(folder.File("plain/x/y")); },
         "cannot make the folder '" + folder.File("plain") + "': a part of the path is not a folder"},
        {"replace a folder", [&] { engine::CheckReplaceable(folder.File("dir")); },
         "cannot replace '" + folder.File("dir") + "': it is a folder"},
        {"no folder", [&] { engine::CheckReplaceable(folder.File("none/save.bin")); },
         "cannot create a temporary file for '" + folder.File("none/save.bin") + "': no such file or folder"},
        {"replace a device through a link", [&] { engine::ReplaceFileAtomically(folder.File("to-null"), Bytes{1}); },
         "cannot replace '" + folder.File("to-null") + "': it is a device, not a regular file"},
        {"replace a pipe", [&] { engine::CheckReplaceable(folder.File("pipe")); },
         "cannot replace '" + folder.File("pipe") + "': it is a pipe, not a regular file"},
        {"read a pipe", [&] { (void)engine::ReadWholeFile(folder.File("pipe")); },
         "cannot read '" + folder.File("pipe") + "': it is a pipe, not a regular file"},
        {"read past the bound", [&] { (void)engine::ReadWholeFile(folder.File("plain"), 0); },
         "cannot read '" + folder.File("plain") + "': it is larger than 0 bytes, the most read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.step();
            ADD_FAILURE() << "no error";
        } catch (const engine::FileError& e) {
            // Only a FileError is caught; an exception of another type fails the test.
            EXPECT_EQ(std::string(e.what()), c.text);
        }
    }
    // Makes a, a/b and a/b/c but not the last part, which is taken as the file's name.
    engine::CreateParentFolders(folder.File("a/b/c/file"));
    EXPECT_TRUE(std::filesystem::is_directory(folder.Path() / "a" / "b" / "c"));
    // The file need not exist: a replacement is possible as soon as its folder is there.
    EXPECT_NO_THROW(engine::CheckReplaceable(folder.File("a/b/c/file")));
    // None of the refused steps left a temporary or a half-made folder.
    EXPECT_EQ(Sorted(folder.Names()), (std::vector<std::string>{"a", "dir", "pipe", "plain", "to-null"}));
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/null")) << "the link's device is left alone";
}

}  // namespace
