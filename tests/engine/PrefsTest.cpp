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

class Preferences : public ::testing::Test {
public:
    [[nodiscard]] PreferencesStore Open() const { return PreferencesStore(std::make_unique<FilePrefsStorage>(file)); }
    void Write(const std::string& text) const { std::ofstream(file, std::ios::binary) << text; }

    engine::LogCapture logs;
    const std::filesystem::path dir = ScratchDir("prefs");
    const std::string file = (dir / "nested" / "prefs.json").string();
};

TEST_F(Preferences, IntsAndFloatsComeBackExactlyFromTheFile) {
    const std::pair<const char*, int> ints[] = {
        {"zero", 0}, {"minus one", -1}, {"CurrentScene", 3}, {"max", INT_MAX}, {"min", INT_MIN}};
    const std::pair<const char*, float> floats[] = {{"Coins", 500.0f},
                                                    {"tenth", 0.1f},
                                                    {"pi", 3.14159274f},
                                                    {"negative zero", -0.0f},
                                                    {"smallest", std::numeric_limits<float>::denorm_min()},
                                                    {"largest", std::numeric_limits<float>::max()},
                                                    {"2^24 + 2", 16777218.0f}};
    {
        auto store = Open();
        for (auto [key, v] : ints) store.SetInt(key, v);
        for (auto [key, v] : floats) store.SetFloat(key, v);
    }
    const auto again = Open();
    for (auto [key, v] : ints) EXPECT_EQ(again.GetInt(key, 12345), v) << key;
    for (auto [key, v] : floats)
        EXPECT_EQ(std::bit_cast<std::uint32_t>(again.GetFloat(key, 12345)), std::bit_cast<std::uint32_t>(v)) << key;
    EXPECT_EQ(again.Values().size(), std::size(ints) + std::size(floats));
    EXPECT_EQ(logs.Lines().size(), 0u);
}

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

TEST_F(Preferences, AnUnreadableFileIsLoggedAndTreatedAsEmptyThenReplaced) {
    const char* texts[] = {"{not json", "[1, 2, 3]", "\"a string\""};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        std::filesystem::create_directories(dir / "nested");
        Write(text);
        logs.Clear();
        auto store = Open();
        EXPECT_TRUE(store.Values().empty());
        ASSERT_EQ(logs.Count(engine::LogLevel::Error), 1);
        EXPECT_TRUE(logs.Contains(engine::LogLevel::Error, file));
        store.SetInt("Haptic", 1);
        EXPECT_EQ(Open().GetInt("Haptic"), 1) << "the next change writes a good file";
        std::filesystem::remove(file);
    }
}

TEST_F(Preferences, TheTwoKindsAreKeptApart) {
    auto store = Open();
    store.SetInt("key", 3);
    EXPECT_EQ(store.GetFloat("key", 9.5f), 9.5f) << "an int read as a float is absent";
    EXPECT_TRUE(store.HasKey("key"));
    store.SetFloat("key", 2.5f);
    EXPECT_EQ(store.GetInt("key", -1), -1) << "the float replaced the int";
    EXPECT_EQ(store.GetFloat("key"), 2.5f);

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
        engine::RuntimeOptions options;
        options.prefs = std::make_unique<FilePrefsStorage>(file);
        engine::Runtime rt(std::move(options));
        engine::Prefs::SetInt("CurrentScene", 2);
    }
    engine::RuntimeOptions options;
    options.prefs = std::make_unique<FilePrefsStorage>(file);
    engine::Runtime rt(std::move(options));
    EXPECT_EQ(engine::Prefs::GetInt("CurrentScene", 1), 2) << "kept across launches";

    engine::Runtime inMemory;
    EXPECT_FALSE(engine::Prefs::HasKey("CurrentScene")) << "without storage, nothing is shared";
}

}  // namespace
}  // namespace engine_test

namespace engine_test {
namespace {

TEST_F(Preferences, NonFiniteFloatsSurviveTheFileAndOutOfRangeValuesAreLeftOut) {
    {
        auto store = Open();
        store.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
        store.SetFloat("inf", std::numeric_limits<float>::infinity());
        store.SetFloat("-inf", -std::numeric_limits<float>::infinity());
    }
    const auto again = Open();
    EXPECT_TRUE(std::isnan(again.GetFloat("nan", 0)));
    EXPECT_EQ(again.GetFloat("inf", 0), std::numeric_limits<float>::infinity());
    EXPECT_EQ(again.GetFloat("-inf", 0), -std::numeric_limits<float>::infinity());

    Write(R"({"ints": {"big": 3000000000, "small": -3000000000, "ok": 7}, "floats": {"huge": 1e300, "fine": 1.5}})");
    const auto edited = Open();
    EXPECT_EQ(edited.GetInt("big", -1), -1) << "never wrapped";
    EXPECT_EQ(edited.GetInt("small", -1), -1);
    EXPECT_EQ(edited.GetInt("ok", -1), 7);
    EXPECT_EQ(edited.GetFloat("huge", -1), -1.0f);
    EXPECT_EQ(edited.GetFloat("fine", -1), 1.5f);
}

TEST_F(Preferences, APathThatIsAFolderIsReported) {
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
    auto names = [&] {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(folder)) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    };
    EXPECT_EQ(names(), (std::vector<std::string>{"prefs.json", "prefs.json.tmp"}));

    const std::string blocked = (folder / "blocked.json").string();
    std::filesystem::create_directories(std::filesystem::path(blocked) / "inside");  // cannot be replaced
    PreferencesStore store(std::make_unique<FilePrefsStorage>(blocked));
    try {
        store.SetInt("CurrentScene", 3);
        ADD_FAILURE() << "a folder was replaced";
    } catch (const engine::FileError& e) {
        EXPECT_EQ(std::string(e.what()), "cannot replace '" + blocked + "': it is a folder");
    }
    EXPECT_EQ(names(), (std::vector<std::string>{"blocked.json", "prefs.json", "prefs.json.tmp"}));
    EXPECT_THROW(FilePrefsStorage::CheckWritable(blocked), engine::FileError);
    EXPECT_NO_THROW(FilePrefsStorage::CheckWritable((folder / "new" / "deeper" / "prefs.json").string()));
    EXPECT_TRUE(std::filesystem::is_directory(folder / "new" / "deeper"));

    // The temporary of a writer that was killed goes when the store next opens the file.
    const pid_t ended = ::fork();
    if (ended == 0) ::_exit(0);
    ::waitpid(ended, nullptr, 0);
    const std::string leftover = file + ".tmp." + std::to_string(ended) + ".0";
    Write("");
    std::ofstream(leftover) << "{";
    EXPECT_EQ(Open().GetInt("CurrentScene", 7), 7);
    EXPECT_FALSE(std::filesystem::exists(leftover));
}

}  // namespace
}  // namespace engine_test
