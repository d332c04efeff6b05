// The preferences store: file storage, write-through, and the two kinds of value.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <fstream>
#include <limits>

#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/Prefs.h"
#include "tests/engine/EngineTest.h"

using engine::FilePrefsStorage;
using engine::PreferencesStore;

namespace engine_test {
namespace {

// Nothing here creates the "nested" folder. Tests that write the file by hand make it first; the
// others leave that to the storage.
class Preferences : public ::testing::Test {
public:
    // Each call builds a new store with its own storage, so the values it returns were read from
    // the file and not from another store's memory.
    [[nodiscard]] PreferencesStore Open() const { return PreferencesStore(std::make_unique<FilePrefsStorage>(file)); }
    // Bypasses the store and replaces the whole content, to plant text that the store itself would
    // not write.
    void Write(const std::string& text) const { std::ofstream(file, std::ios::binary) << text; }

    engine::LogCapture logs;
    const std::filesystem::path dir = ScratchDir("prefs");
    const std::string file = (dir / "nested" / "prefs.json").string();
};

TEST_F(Preferences, IntsAndFloatsComeBackExactlyFromTheFile) {
    const std::pair<const char*, int> ints[] = {
        {"zero", 0}, {"minus one", -1}, {"CurrentScene", 3}, {"max", INT_MAX}, {"min", INT_MIN}};
    // Values that a careless text round trip would change: 0.1 has no exact binary form,
    // denorm_min is easily rounded to zero, and above 2^24 neighbouring floats are 2 apart.
    const std::pair<const char*, float> floats[] = {{"Coins", 500.0f},
                                                    {"tenth", 0.1f},
                                                    {"pi", 3.14159274f},
                                                    {"negative zero", -0.0f},
                                                    {"smallest", std::numeric_limits<float>::denorm_min()},
                                                    {"largest", std::numeric_limits<float>::max()},
                                                    {"2^24 + 2", 16777218.0f}};
    {
        // The block ends the writing store before the file is read again.
        auto store = Open();
        for (auto [key, v] : ints) store.SetInt(key, v);
        for (auto [key, v] : floats) store.SetFloat(key, v);
    }
    const auto again = Open();
    // The default 12345 is not among the stored values, so a key that went missing cannot pass for
    // one that was read.
    for (auto [key, v] : ints) EXPECT_EQ(again.GetInt(key, 12345), v) << key;
    // Compared bit by bit, because -0.0f == 0.0f is true and a lost sign would go unnoticed.
    for (auto [key, v] : floats)
        EXPECT_EQ(std::bit_cast<std::uint32_t>(again.GetFloat(key, 12345)), std::bit_cast<std::uint32_t>(v)) << key;
    EXPECT_EQ(again.Values().size(), std::size(ints) + std::size(floats));
    EXPECT_EQ(logs.Lines().size(), 0u);
}

// The writer stays open for the whole test, so what the fresh stores see cannot come from a save
// made when it closes.
TEST_F(Preferences, EveryChangeIsWrittenThroughAtOnce) {
    auto writer = Open();
    writer.SetInt("Game", 1);
    EXPECT_EQ(Open().GetInt("Game"), 1) << "a second store on the same file sees it while the first is open";
    writer.SetFloat("Coins", 2.5f);
    EXPECT_EQ(Open().GetFloat("Coins"), 2.5f);
    writer.DeleteKey("Game");
    EXPECT_FALSE(Open().HasKey("Game"));
    writer.DeleteAll();
    EXPECT_TRUE(Open().Values().empty());
    EXPECT_FALSE(std::filesystem::exists(file + ".tmp")) << "no temporary file is left behind";
}

TEST_F(Preferences, AMissingFileIsAnEmptyStore) {
    const auto store = Open();
    EXPECT_TRUE(store.Values().empty());
    EXPECT_EQ(store.GetInt("CurrentScene", 1), 1);
    EXPECT_EQ(store.GetFloat("Coins", 0.5f), 0.5f);
    EXPECT_FALSE(store.HasKey("CurrentScene"));
    EXPECT_EQ(logs.Lines().size(), 0u) << "nothing to complain about";
}

// A damaged file still holds the player's progress, even if the store cannot read all of it: it
// is kept beside under a name of its own before the first change replaces it, and said once.
TEST_F(Preferences, ADamagedFileIsKeptBesideBeforeAnythingIsWritten) {
    // Brackets balance, so this is well-formed JSON and its depth is the only thing to object to.
    // Without a limit, a recursive parser could run out of stack on it.
    const std::string deep = "{\"ints\": {\"CurrentScene\": " + std::string(10000, '[') + std::string(10000, ']') + "}}";
    struct Case {
        const char* name;
        std::string text;
        // Text that does not parse yields nothing, while parsed text loses only its bad entries:
        // with CurrentScene at 2.5 and Game at 0, Game survives.
        engine::PrefMap readable;  // what the store still starts from
        const char* damage;
    };
    // The numeric rows sit just outside their types: 3000000000 is above the 32-bit maximum of
    // 2147483647, and 1e300 is far above the largest float, about 3.4e38.
    const Case cases[] = {
        {"cut short", R"({"ints": {"CurrentScene": 3}, "floats": {"Coins": 15)", {}, "not JSON"},
        {"garbage", "\x7f\x01 not json at all", {}, "not JSON"},
        {"not an object", "[1, 2, 3]", {}, "not a JSON object"},
        {"ints is a list", R"({"ints": [3], "floats": {"Coins": 1500}})", {{"Coins", 1500.0f}}, "\"ints\" is not an object"},
        {"coins NaN", R"({"ints": {"CurrentScene": 3}, "floats": {"Coins": "NaN"}})", {{"CurrentScene", 3}},
         "\"floats\".\"Coins\" is not a finite number"},
        {"coins infinite", R"({"floats": {"Coins": "Infinity"}})", {}, "\"floats\".\"Coins\" is not a finite number"},
        {"coins too large for a float", R"({"floats": {"Coins": 1e300}})", {}, "not a finite number"},
        {"level past 32 bits", R"({"ints": {"CurrentScene": 3000000000}})", {}, "\"ints\".\"CurrentScene\" is not a 32-bit"},
        {"a float among the ints", R"({"ints": {"CurrentScene": 2.5, "Game": 0}})", {{"Game", 0}}, "not a 32-bit whole number"},
        {"nested ten thousand deep", deep, {}, "nested more than 64 deep"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting from an empty folder keeps the copy made for one row from pushing the next
        // row's copy to another name.
        std::filesystem::remove_all(dir / "nested");
        std::filesystem::create_directories(dir / "nested");
        Write(c.text);
        // Cleared before Open, because the damage is reported while the file is being read and not
        // at the first change.
        logs.Clear();
        auto store = Open();
        EXPECT_EQ(store.Values(), c.readable);
        ASSERT_EQ(logs.Count(engine::LogLevel::Error), 1) << "said once";
        EXPECT_TRUE(logs.Contains(engine::LogLevel::Error, c.damage));
        EXPECT_TRUE(logs.Contains(engine::LogLevel::Error, "kept as " + file + ".damaged"));
        // Two changes, because the second one finds a sound file and must neither make another
        // copy nor log again.
        store.SetInt("Haptic", 1);
        store.SetFloat("Coins", 2000);
        const auto kept = engine::ReadWholeFile(file + ".damaged");
        EXPECT_EQ(std::string(kept.begin(), kept.end()), c.text) << "the copy is the damaged file, byte for byte";
        EXPECT_EQ(Open().GetFloat("Coins"), 2000.0f) << "the file itself is sound again";
        EXPECT_EQ(logs.Count(engine::LogLevel::Error), 1) << "nothing more to say";
    }
    // A second damaged file never replaces the first copy.
    Write("{broken again");
    (void)Open();
    // The folder still holds the copy made for the last row, so the new damage has to go to the
    // next free name, ".damaged.2".
    const auto first = engine::ReadWholeFile(file + ".damaged");
    EXPECT_EQ(std::string(first.begin(), first.end()), cases[std::size(cases) - 1].text);
    const auto second = engine::ReadWholeFile(file + ".damaged.2");
    EXPECT_EQ(std::string(second.begin(), second.end()), "{broken again");
}

// With no room for the copy, the damaged file is not replaced either: the changes wait in memory
// until the copy can be made, then both are written.
TEST_F(Preferences, ADamagedFileIsNotReplacedWhileItsCopyCannotBeMade) {
    std::filesystem::create_directories(dir / "nested");
    // The outer closing brace is missing, so the text does not parse as a whole.
    const std::string damaged = R"({"ints": [2], "floats": {"Coins": 1500})";
    Write(damaged);
    // The disk counts as full from the start, until SetFull(false) below. The damaged file was
    // written before the faults were put in place.
    engine::FullDisk disk;
    engine::InjectedFileFaults injected(disk);
    auto store = Open();
    EXPECT_TRUE(logs.Contains(engine::LogLevel::Error, "could not be kept beside"));
    store.SetFloat("Coins", 2000);
    ASSERT_TRUE(store.SaveProblem().has_value());
    // The problem names the copy, since that is what holds up the save.
    EXPECT_NE(store.SaveProblem()->find(file + ".damaged"), std::string::npos) << *store.SaveProblem();
    EXPECT_FALSE(std::filesystem::exists(file + ".damaged")) << "no half copy";
    const auto untouched = engine::ReadWholeFile(file);
    EXPECT_EQ(std::string(untouched.begin(), untouched.end()), damaged);
    // Room alone does not start a save; the next change does. It makes the copy first and then
    // writes the whole store, so the 2000 set while the disk was full arrives together with the
    // new 3.
    disk.SetFull(false);
    store.SetInt("CurrentScene", 3);
    EXPECT_FALSE(store.SaveProblem().has_value());
    const auto kept = engine::ReadWholeFile(file + ".damaged");
    EXPECT_EQ(std::string(kept.begin(), kept.end()), damaged);
    EXPECT_EQ(Open().GetFloat("Coins"), 2000.0f);
    EXPECT_EQ(Open().GetInt("CurrentScene"), 3);
}

// A key holds one value together with its kind. Reading it as the other kind gives the default
// without converting, and setting it as the other kind replaces it.
TEST_F(Preferences, TheTwoKindsAreKeptApart) {
    auto store = Open();
    store.SetInt("key", 3);
    EXPECT_EQ(store.GetFloat("key", 9.5f), 9.5f) << "an int read as a float is absent";
    EXPECT_TRUE(store.HasKey("key"));
    store.SetFloat("key", 2.5f);
    EXPECT_EQ(store.GetInt("key", -1), -1) << "the float replaced the int";
    EXPECT_EQ(store.GetFloat("key"), 2.5f);

    // Both values equal three, so the kind can survive the round trip only if the file records it
    // apart from the number.
    store.SetInt("whole", 3);
    store.SetFloat("also whole", 3.0f);
    const auto again = Open();
    EXPECT_EQ(again.GetInt("whole", -1), 3);
    EXPECT_EQ(again.GetFloat("whole", -1), -1) << "still an int after the round trip";
    EXPECT_EQ(again.GetFloat("also whole", -1), 3.0f);
    EXPECT_EQ(again.GetInt("also whole", -1), -1) << "still a float after the round trip";
}

TEST_F(Preferences, TheRuntimeStoreIsTheOneItWasGiven) {
    {
        // The first runtime ends with this block, so the second one can know the value only from
        // the file.
        engine::RuntimeOptions options;
        options.prefs = std::make_unique<FilePrefsStorage>(file);
        engine::Runtime rt(std::move(options));
        engine::Prefs::SetInt("CurrentScene", 2);
    }
    engine::RuntimeOptions options;
    options.prefs = std::make_unique<FilePrefsStorage>(file);
    engine::Runtime rt(std::move(options));
    EXPECT_EQ(engine::Prefs::GetInt("CurrentScene", 1), 2) << "kept across launches";

    // The runtime with the file is still alive here, but the static Prefs calls now answer from
    // the newest one, which starts empty.
    engine::Runtime inMemory;
    EXPECT_FALSE(engine::Prefs::HasKey("CurrentScene")) << "without storage, nothing is shared";
}

}  // namespace
}  // namespace engine_test

namespace engine_test {
namespace {

TEST_F(Preferences, APathThatIsAFolderIsReported) {
    // Makes a folder at the very path of the preferences file. The store then starts empty and
    // logs an error instead of throwing.
    std::filesystem::create_directories(file);
    const auto store = Open();
    EXPECT_TRUE(store.Values().empty());
    EXPECT_TRUE(logs.Contains(engine::LogLevel::Error, "cannot be read"));
}

// The file is replaced through a temporary of its own, never a fixed name that something else may
// hold, and a failed replacement leaves the old content and no temporary behind.
TEST_F(Preferences, WritesGoThroughAUniqueTemporaryAndAFailureLeavesNothingBehind) {
    std::filesystem::create_directories(file + ".tmp");  // in the way of a fixed temporary name
    {
        auto store = Open();
        store.SetInt("CurrentScene", 2);
    }
    EXPECT_EQ(Open().GetInt("CurrentScene"), 2);
    const auto folder = std::filesystem::path(file).parent_path();
    // Sorted because a directory iterator promises no order.
    auto names = [&] {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(folder)) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    };
    // The second name is the folder made above, left where it was.
    EXPECT_EQ(names(), (std::vector<std::string>{"prefs.json", "prefs.json.tmp"}));

    const std::string blocked = (folder / "blocked.json").string();
    // Something inside the folder keeps a rename from silently replacing it.
    std::filesystem::create_directories(std::filesystem::path(blocked) / "inside");  // cannot be replaced
    PreferencesStore store(std::make_unique<FilePrefsStorage>(blocked));
    store.SetInt("CurrentScene", 3);
    EXPECT_EQ(store.GetInt("CurrentScene"), 3) << "kept in memory";
    EXPECT_EQ(store.SaveProblem(), "cannot replace '" + blocked + "': it is a folder");
    // The failed save added no name of its own: blocked.json is the folder made by this test.
    EXPECT_EQ(names(), (std::vector<std::string>{"blocked.json", "prefs.json", "prefs.json.tmp"}));
    // The check throws for the path that cannot be written. For a new path it creates the missing
    // parent folders, as the last check shows.
    EXPECT_THROW(FilePrefsStorage::CheckWritable(blocked), engine::FileError);
    EXPECT_NO_THROW(FilePrefsStorage::CheckWritable((folder / "new" / "deeper" / "prefs.json").string()));
    EXPECT_TRUE(std::filesystem::is_directory(folder / "new" / "deeper"));

    // The temporary of a writer that was killed goes when the store next opens the file.
    const pid_t ended = ::fork();
    // The child ends at once through _exit, which skips the exit handlers and stream flushing it
    // shares with the test program. Once waited for, its process id belongs to a writer that is no
    // longer running.
    if (ended == 0) ::_exit(0);
    ::waitpid(ended, nullptr, 0);
    // The temporary's name carries the process id of its writer, which is how a leftover can be
    // told from one still in use.
    const std::string leftover = file + ".tmp." + std::to_string(ended) + ".0";
    Write("");
    std::ofstream(leftover) << "{";
    EXPECT_EQ(Open().GetInt("CurrentScene", 7), 7);
    EXPECT_FALSE(std::filesystem::exists(leftover));
}

}  // namespace
}  // namespace engine_test

namespace engine_test {
namespace {

// A storage whose stores are answered later, as the page answers the game's worker.
class LaterStorage final : public engine::PrefsStorage {
public:
    engine::PrefMap Load() override { return {}; }
    // Only records the map and reports nothing back, so the outcome has to come through Settled,
    // which the test calls itself.
    void Store(const engine::PrefMap& values) override { sent.push_back(values); }
    // Constantly pending, so the store may not take the return of Store as proof that the values
    // were kept.
    [[nodiscard]] bool Pending() const noexcept override { return true; }
    std::vector<engine::PrefMap> sent;
};

TEST(LaterPreferences, AStoreRefusedLaterIsSeenAsRefusedAndTheNextChangeTriesAgainWithEverything) {
    engine::LogCapture logs;
    auto storage = std::make_unique<LaterStorage>();
    // Taken before the move. The store then owns the storage, but the object stays at the same
    // address, so this reference is good for as long as the store lives.
    LaterStorage& later = *storage;
    PreferencesStore store(std::move(storage));
    store.SetFloat("Coins", 600);
    EXPECT_FALSE(store.SaveProblem()) << "a store not yet answered is no refusal";
    // A text passed to Settled is a refusal with its reason; nullopt, further down, means the
    // values were kept.
    store.Settled(std::string("the browser refused it"));
    ASSERT_TRUE(store.SaveProblem());
    EXPECT_FALSE(store.Flush()) << "Flush must not call an unanswered store kept";
    EXPECT_EQ(store.GetFloat("Coins"), 600) << "the value is kept in memory";
    store.SetInt("CurrentScene", 2);
    // The new values have been sent, but the earlier problem stands until an answer arrives, so a
    // caller never sees a success that nobody confirmed.
    EXPECT_TRUE(store.SaveProblem()) << "still held back until storage says it kept them";
    ASSERT_FALSE(later.sent.empty());
    // Two entries, Coins and CurrentScene: the whole map is sent and not just the change, so the
    // refused value gets its second chance.
    EXPECT_EQ(later.sent.back().size(), 2u) << "the next change sends every value";
    store.Settled(std::nullopt);
    EXPECT_FALSE(store.SaveProblem());
    // The refusal is logged as an error once, although a further change was made while it stood.
    // The recovery is logged as information.
    EXPECT_EQ(logs.Count(engine::LogLevel::Error), 1) << "said once";
    EXPECT_TRUE(logs.Contains(engine::LogLevel::Info, "saved again"));
}

}  // namespace
}  // namespace engine_test
