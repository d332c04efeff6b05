// Replacing the save file: the old content stays whole until the new one takes its place.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <system_error>

#include "SaveTestSupport.h"
#include "engine/platform/Files.h"
#include "template/savable/LocalReadFileInterface.h"

namespace {

using savetest::Bytes;
using Template::Scripts::Savable::LocalReadFileInterface;

class AtomicReplace : public ::testing::Test {
protected:
    savetest::TempFolder folder;
    std::string file = folder.File("save.bin");
    LocalReadFileInterface disk;
};

TEST_F(AtomicReplace, CreatesAMissingFileAndReadsItBack) {
    const Bytes bytes = {1, 2, 3};
    disk.WriteBytes(file, bytes);
    EXPECT_EQ(disk.ReadBytes(file), bytes);
}

TEST_F(AtomicReplace, ANoFilePathReadsAsNoBytes) { EXPECT_TRUE(disk.ReadBytes(file).empty()); }

// Writing in place would change what an open handle or another link to the old file sees; a
// replacement leaves the old file untouched and puts a new one under the name.
TEST_F(AtomicReplace, TheOldFileIsNeverWrittenInPlace) {
    disk.WriteBytes(file, Bytes(300, 0xAA));
    const std::string oldLink = folder.File("old-link");
    ASSERT_EQ(::link(file.c_str(), oldLink.c_str()), 0);
    disk.WriteBytes(file, Bytes(10, 0xBB));
    EXPECT_EQ(savetest::ReadBinary(oldLink), Bytes(300, 0xAA));
    EXPECT_EQ(savetest::ReadBinary(file), Bytes(10, 0xBB));
}

TEST_F(AtomicReplace, LeavesNoTemporaryFileBehind) {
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
        EXPECT_NE(std::string(error.what()).find(blocked), std::string::npos) << error.what();
    }
    EXPECT_TRUE(std::filesystem::is_directory(blocked));
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"blocked"});
}

TEST_F(AtomicReplace, AFolderThatDoesNotExistIsAnError) {
    EXPECT_THROW(disk.WriteBytes(folder.File("missing/save.bin"), Bytes{1}), std::system_error);
}

TEST_F(AtomicReplace, KeepsThePermissionsOfTheFileItReplaces) {
    disk.WriteBytes(file, Bytes{1});
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    disk.WriteBytes(file, Bytes{2});
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST_F(AtomicReplace, AnUnreadableFileIsAnErrorNotAnEmptyFile) {
    std::filesystem::create_directory(file);  // exists, but cannot be read as a file
    EXPECT_THROW((void)disk.ReadBytes(file), std::system_error);
}

TEST_F(AtomicReplace, PlainWholeFileWriteAndRead) {
    engine::WriteWholeFile(file, Bytes(70000, 7));
    engine::WriteWholeFile(file, Bytes(3, 8));  // truncates what was there
    EXPECT_TRUE(engine::FileExists(file));
    EXPECT_EQ(engine::ReadWholeFile(file), Bytes(3, 8));
}

}  // namespace
