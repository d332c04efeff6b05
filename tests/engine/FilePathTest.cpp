// The engine's own path maths and disk facts read as the standard file system library reads them:
// content roots, asset keys and error texts name the same paths as before it was dropped.
#include "engine/core/FilePath.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "tests/engine/EngineTest.h"

namespace engine_test {
namespace {

namespace fs = std::filesystem;

// The standard library's own answer is the expected value, so no result is written out by hand and
// a new odd path needs only a new table entry.
TEST(FilePath, PathMathsReadsAsTheStandardLibrary) {
    const char* paths[] = {
        "", ".", "..", "/", "//", "a", "a/", "a//", "/a", "/a/", "a/b", "a//b", "a/b/", "a/b.json", "a/.json",
        "a/b.c.json", "a/b.", "./a", "a/.", "a/./", "a/./b", "./", "./.", "a/..", "a/../", "a/b/..", "a/b/../",
        "a/b/../..", "a/b/../../..", "../a", "../a/..", "../../a/b", "a/../../b", "/..", "/../a", "/a/../..",
        "/content/levels/../build.json", "content/levels/..", "levels/./../prefabs/x.json", "a/b/c/../../d/./e",
        ".hidden", "a/.hidden", "a/..b", "..a/b", "a/...", "/a/b/c.json", "//a", "//a/..", "///a//b", "//..",
    };
    for (const std::string path : paths) {
        SCOPED_TRACE("path \"" + path + "\"");
        const fs::path p(path);
        EXPECT_EQ(engine::ParentPath(path), p.parent_path().string());
        EXPECT_EQ(engine::PathFileName(path), p.filename().string());
        EXPECT_EQ(engine::PathStem(path), p.stem().string());
        EXPECT_EQ(engine::PathExtension(path), p.extension().string());
        // Lexical normalising never touches the disk. "a/b/../.." becomes ".", and "a/b/../../.."
        // becomes "..", because a relative path may climb above its start.
        EXPECT_EQ(engine::NormalPath(path), p.lexically_normal().string());
        EXPECT_EQ(engine::IsAbsolutePath(path), p.is_absolute());
        // These names cover the special joins: an absolute "/x" replaces the left side, while an
        // empty name only adds a closing separator, so "a" joined with "" is "a/".
        for (const std::string name : {"", "x", "x/y", "/x", "..", "x/"}) {
            SCOPED_TRACE("joined with \"" + name + "\"");
            EXPECT_EQ(engine::JoinPath(path, name), (p / name).string());
        }
    }
}

TEST(FilePath, DiskFactsReadAsTheStandardLibrary) {
    const fs::path dir = ScratchDir("file_path");
    // Each stream is a temporary that closes at the end of its statement, so the 12 bytes of this
    // text are on disk before the size is asked for below.
    std::ofstream(dir / "b.json") << "{\"size\": 17}";
    std::ofstream(dir / "a.json") << "";
    std::ofstream(dir / ".json") << "";
    fs::create_directory(dir / "sub.json");
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    fs::create_directory_symlink(dir / "sub.json", dir / "link");

    // A link counts as what it points to. A path that runs through a plain file, such as
    // "b.json/x", is Missing just like a name that does not exist.
    const struct {
        fs::path path;
        engine::FileKind kind;
    } kinds[] = {
        {dir / "b.json", engine::FileKind::File},     {dir / "sub.json", engine::FileKind::Folder},
        {dir / "link", engine::FileKind::Folder},     {dir / "pipe", engine::FileKind::Other},
        {dir / "none.json", engine::FileKind::Missing}, {dir / "b.json" / "x", engine::FileKind::Missing},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.path.string());
        EXPECT_EQ(engine::KindOfFile(k.path.string()), k.kind);
    }
    EXPECT_EQ(engine::SizeOfFile((dir / "b.json").string()), 12u);
    // A missing file has no size at all, which keeps it apart from the empty a.json, whose size
    // would be 0.
    EXPECT_EQ(engine::SizeOfFile((dir / "none.json").string()), std::nullopt);

    // Folder iteration gives no fixed order, so matching this list requires sorted bare names.
    // Hidden files, links, pipes and folders are all listed.
    const std::vector<std::string> entries = {".json", "a.json", "b.json", "link", "pipe", "sub.json"};
    EXPECT_EQ(engine::FolderEntries(dir.string()), entries);
    EXPECT_EQ(engine::FolderEntries(dir.string() + "/"), entries);
    EXPECT_TRUE(engine::FolderEntries((dir / "none").string()).empty());
    EXPECT_TRUE(engine::FolderEntries((dir / "b.json").string()).empty());

    // Links resolved as far as the path exists; the missing rest normalised; a relative path whose
    // first name is missing stays relative.
    const fs::path saved = fs::current_path();
    // The relative paths below are resolved against the current directory, which belongs to the
    // whole process and so is put back at the end.
    fs::current_path(dir);
    const std::string canonical[] = {
        (dir / "b.json").string(), (dir / "link" / "c.json").string(), (dir / "link" / ".." / "x" / ".." / "b.json").string(),
        (dir / "none" / ".." / "a.json").string(), "b.json", "./link/../a.json", "link/more/../x", "none/../y", "none", "", "/",
        (dir / "sub.json" / "").string(),
    };
    for (const std::string& path : canonical) {
        SCOPED_TRACE("path \"" + path + "\"");
        std::error_code ec;
        // With an error code the call does not throw. The check on it afterwards makes sure that
        // the expected value was a real answer.
        EXPECT_EQ(engine::CanonicalPath(path), fs::weakly_canonical(path, ec).string());
        EXPECT_FALSE(ec) << ec.message();
    }
    fs::current_path(saved);
}

}  // namespace
}  // namespace engine_test
