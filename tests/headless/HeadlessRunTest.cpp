// Whole runs of the game without a window: the boot scene's forwarding, level to level and into
// random replays, the trace, and how the runner refuses bad options and bad files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "apps/headless/HeadlessRunner.h"
#include "engine/core/Trace.h"

namespace fs = std::filesystem;

namespace {

// What one run leaves behind: its status, the trace both parsed and as raw text, and the
// preferences file as text. The preferences stay unparsed here because some tests put something
// other than JSON there.
struct RunResult {
    int status = 0;
    std::vector<nlohmann::json> trace;
    std::string traceText;
    std::string prefsText;

    // Build indexes in the order the scenes were loaded. The boot scene is 0, so a normal start
    // reads 0 followed by a level.
    [[nodiscard]] std::vector<int> ScenesLoaded() const {
        std::vector<int> out;
        for (const auto& e : trace)
            if (e["event"] == "scene") out.push_back(e["index"].get<int>());
        return out;
    }
    // Each call as its name and index in one string, for example "LevelStart 1", so that a whole
    // sequence can be compared at once.
    [[nodiscard]] std::vector<std::string> Analytics() const {
        std::vector<std::string> out;
        for (const auto& e : trace)
            if (e["event"] == "analytics") out.push_back(e["call"].get<std::string>() + " " + e["index"].dump());
        return out;
    }
    // Gives -100 if the file has no CurrentScene. The file itself must be valid JSON with an
    // "ints" object: empty text or a missing object throws and fails the test.
    [[nodiscard]] int StoredScene() const {
        return nlohmann::json::parse(prefsText)["ints"].value("CurrentScene", -100);
    }
};

// Gives each test a folder of its own for the preferences, script, trace and output. StoreScene
// and Script prepare files there, RunWith runs the game on them, and TearDown removes the folder.
class Headless : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("crowd-headless-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                           "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run may have left. An old script.json would otherwise be
        // picked up by RunWith.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Writes the preferences as an earlier session would have left them: StoreScene(3) gives
    // {"ints": {"CurrentScene": 3}, "floats": {}}. It replaces the whole file.
    void StoreScene(int value) {
        std::ofstream(dir / "prefs.json") << R"({"ints": {"CurrentScene": )" << value << "}, \"floats\": {}}";
    }
    // The file's presence is what counts: RunWith adds --script whenever script.json exists, so a
    // test calls this before the run. The temporary stream closes at the end of the statement,
    // which makes the text complete on disk by then.
    void Script(const std::string& json) { std::ofstream(dir / "script.json") << json; }

    // Runs the game inside the test process and reads its files back afterwards. The preferences
    // file is not cleared first, so a second call in one test starts from what the first one
    // stored unless the test removes it. The extra options come after the common ones.
    RunResult RunWith(std::vector<std::string> extra, const std::string& content = std::string(CROWD_SOURCE_DIR) + "/content") {
        std::vector<std::string> args{"--quiet", "--trace", (dir / "trace.jsonl").string(), "--prefs",
                                      (dir / "prefs.json").string(), "--content", content};
        if (fs::exists(dir / "script.json")) args.insert(args.end(), {"--script", (dir / "script.json").string()});
        args.insert(args.end(), extra.begin(), extra.end());
        RunResult r;
        r.status = app::RunHeadless(app::ParseHeadlessOptions(args), "crowd_headless");
        std::ifstream in(dir / "trace.jsonl");
        std::stringstream text;
        text << in.rdbuf();
        r.traceText = text.str();
        std::istringstream lines(r.traceText);
        // The trace has one JSON object per line. A line that is not valid JSON throws here and
        // fails the test.
        for (std::string line; std::getline(lines, line);) r.trace.push_back(nlohmann::json::parse(line));
        std::ifstream prefs(dir / "prefs.json");
        std::stringstream p;
        p << prefs.rdbuf();
        r.prefsText = p.str();
        return r;
    }

    fs::path dir;
};

// The real program, as a user runs it: its exit status and what it printed (stdout and stderr).
struct ProgramResult {
    // Stays apart from the statuses the program returns, so a run that did not exit normally
    // matches no expected status.
    int status = -1;
    std::string output;
};

// Goes through the shell, for tests that need the exit status and the messages of the separate
// program. Arguments are put in single quotes, so spaces are fine but an argument must not contain
// a single quote. The output file is overwritten.
ProgramResult RunProgram(const std::vector<std::string>& args, const fs::path& outputFile) {
    std::string cmd = CROWD_HEADLESS_BIN;
    for (const auto& a : args) cmd += " '" + a + "'";
    cmd += " >'" + outputFile.string() + "' 2>&1";
    const int status = std::system(cmd.c_str());
    ProgramResult r;
    // system() returns a wait status, not the exit code. A program ended by a signal has no exit
    // code and gives -1.
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(outputFile);
    std::stringstream text;
    text << in.rdbuf();
    r.output = text.str();
    return r;
}

// The direct entries of a folder, files and folders alike. A directory is listed in no particular
// order, so the names are sorted to be comparable with a fixed list.
std::vector<std::string> NamesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// An input script with count taps at the same point, step frames apart: TapsEvery(20, 20, 12) taps
// at frames 20, 40 and so on up to 240.
std::string TapsEvery(int first, int step, int count) {
    std::string events;
    // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) on a chain of string sums.
    for (int i = 0; i < count; ++i) {
        if (i) events += ",";
        events += R"({"frame": )";
        events += std::to_string(first + i * step);
        events += R"(, "pointer": "tap", "x": 500, "y": 900})";
    }
    return R"({"events": [)" + events + "]}";
}

}  // namespace

// Covers both ends of the stored value. Nothing stored or 0 starts at level 1, a value within 1 to
// 6 is kept, and 7 or 12 comes down to 6, the last level. The corrected value is also written back
// and is the one reported to analytics.
TEST_F(Headless, BootForwardsToTheStoredLevel) {
    // The build has a boot scene and six levels: N = 7.
    struct Case {
        const char* name;
        int stored;  // -100: absent
        int loaded;
        int storedAfter;
    };
    for (const Case& c : {Case{"absent", -100, 1, 1}, Case{"zero", 0, 1, 1}, Case{"a level", 3, 3, 3},
                          Case{"N", 7, 6, 6}, Case{"N + 5", 12, 6, 6}}) {
        SCOPED_TRACE(c.name);
        // Each case needs a fresh file, since the run before it stored a level. For the absent
        // case the file then stays missing.
        fs::remove(dir / "prefs.json");
        if (c.stored != -100) StoreScene(c.stored);
        const RunResult r = RunWith({"--frames", "10"});
        ASSERT_EQ(r.status, 0);
        EXPECT_EQ(r.ScenesLoaded(), (std::vector<int>{0, c.loaded}));
        EXPECT_EQ(r.StoredScene(), c.storedAfter);
        EXPECT_EQ(r.Analytics(), (std::vector<std::string>{"LevelStart " + std::to_string(c.storedAfter)}));
        EXPECT_EQ(r.trace.back()["event"], "end");
        EXPECT_EQ(r.trace.back()["scene"], c.loaded);
    }
}

// The stored level and the requested one differ on purpose. A run that went through the boot scene
// would load 0 and then 1, whereas the trace must show scene 2 alone.
TEST_F(Headless, LevelStartsAtThatLevelWithoutTheBootScene) {
    const std::string progression = std::string(CROWD_SOURCE_DIR) + "/tests/headless/fixtures/progression";
    StoreScene(1);  // the boot scene would forward to level 1
    const RunResult r = RunWith({"--frames", "10", "--level", "2"}, progression);
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.ScenesLoaded(), (std::vector<int>{2}));
    EXPECT_EQ(r.trace.back()["scene"], 2);
}

// This build ends at level 2, so 3 is the first number outside it and 40 is far outside. The
// separate program is run because the message is checked in what it prints.
TEST_F(Headless, ALevelOutsideTheBuildIsRefusedNamingTheLevelsThereAre) {
    const fs::path out = dir / "out.txt";
    for (const char* level : {"3", "40"}) {
        SCOPED_TRACE(level);
        const ProgramResult r = RunProgram({"--frames", "5", "--level", level, "--content",
                                            std::string(CROWD_SOURCE_DIR) + "/tests/headless/fixtures/progression"},
                                           out);
        EXPECT_EQ(r.status, 2) << r.output;
        EXPECT_NE(r.output.find(std::string("there is no level ") + level + " in the build (it has levels 1 to 2)"),
                  std::string::npos)
            << r.output;
    }
}

// Levels whose result screen is up from the start (a whole-screen button to the next level), so
// that taps alone walk the build.
const std::string kResultScreens = std::string(CROWD_SOURCE_DIR) + "/tests/headless/fixtures/resultscreens";

// Twelve taps at frames 20 to 240 each move on by one scene, and 260 frames leave room for the
// last load. With the boot scene and level 1 before the first tap that makes 2 + 12 = 14 scenes.
TEST_F(Headless, LevelsFollowInOrderThenReplayAtRandom) {
    Script(TapsEvery(20, 20, 12));
    const RunResult r = RunWith({"--frames", "260", "--seed", "7"}, kResultScreens);
    ASSERT_EQ(r.status, 0);
    const auto scenes = r.ScenesLoaded();
    ASSERT_EQ(scenes.size(), 14u);
    EXPECT_EQ(std::vector<int>(scenes.begin(), scenes.begin() + 3), (std::vector<int>{0, 1, 2}));
    // The first tap leads to level 2, the last one in the build. The eleven scenes from index 3 on
    // are random picks, which must be levels and not the boot scene.
    for (std::size_t i = 3; i < scenes.size(); ++i) EXPECT_TRUE(scenes[i] == 1 || scenes[i] == 2) << i;
    // Both levels have to turn up among the eleven picks. The fixed seed makes the picks the same
    // on each run, so this does not fail by chance.
    EXPECT_NE(std::count(scenes.begin() + 3, scenes.end(), 1), 0);
    EXPECT_NE(std::count(scenes.begin() + 3, scenes.end(), 2), 0);
    EXPECT_EQ(r.StoredScene(), 3);  // one past the last level, for good
    // The numbers here are the progress count, not the scene index. The build has no scene 3, yet
    // "LevelStart 3" is reported once level 2 is finished and a random level is replayed.
    const auto calls = r.Analytics();
    EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 5),
              (std::vector<std::string>{"LevelStart 1", "LevelFinish 1", "LevelStart 2", "LevelFinish 2", "LevelStart 3"}));
}

// Two runs with the same seed, script and starting preferences. The six taps fall at frames 15 to
// 140, within the 180 frames that 3 s take at 60 a second.
TEST_F(Headless, TheSameOptionsGiveTheSameTraceByteForByte) {
    Script(TapsEvery(15, 25, 6));
    const RunResult a = RunWith({"--seconds", "3", "--seed", "42"}, kResultScreens);
    // The first run stored its progress. Without this the second would start at another level and
    // the traces would differ for that reason.
    fs::remove(dir / "prefs.json");
    const RunResult b = RunWith({"--seconds", "3", "--seed", "42"}, kResultScreens);
    ASSERT_EQ(a.status, 0);
    // Guards against a comparison of two dull traces. Boot, level 1 and level 2 come in fixed
    // order, so five scenes mean that at least two random picks were compared as well.
    EXPECT_GE(a.ScenesLoaded().size(), 5u);  // the taps moved it through several levels
    // Compares the raw text and not the parsed events, so the order of fields and the way numbers
    // are printed must agree too.
    EXPECT_EQ(a.traceText, b.traceText);
    for (const auto& e : a.trace) {
        EXPECT_TRUE(e.contains("frame")) << e.dump();
        EXPECT_TRUE(e.contains("time")) << e.dump();
    }
}

// One fixture for each kind of refusal: a scene file that is not valid JSON, a scene with a field
// its component does not know, and a build without levels. In each case the trace still closes
// with an "end" event, which carries the reason.
TEST_F(Headless, RefusedScenesAndBuildsEndTheRunWithStatusTwo) {
    struct Case {
        const char* fixture;
        const char* expected;  // in the end event's error
    };
    for (const Case& c : {Case{"broken", "level1.json: broken JSON at line 2"},
                          Case{"badfield", "component \"TapToPlayUI\" (id 5), field \"Speed\": unknown field"},
                          Case{"nolevels", "no level scene"}}) {
        SCOPED_TRACE(c.fixture);
        const RunResult r = RunWith({"--frames", "20"}, std::string(CROWD_SOURCE_DIR) + "/tests/headless/fixtures/" + c.fixture);
        EXPECT_EQ(r.status, 2);
        // The calls to back() below need at least one event.
        ASSERT_FALSE(r.trace.empty());
        const auto& end = r.trace.back();
        EXPECT_EQ(end["event"], "end");
        // A missing "error" reads as an empty string, so the check fails with the event printed
        // instead of throwing.
        EXPECT_NE(end.value("error", std::string()).find(c.expected), std::string::npos) << end.dump();
        EXPECT_EQ(end["frames"], end["frame"]) << "the frame the run stopped in is counted once: " << end.dump();
    }
}

// Each bad set is tried twice: the parser must throw its usage error, and the program must turn
// that into exit status 2.
TEST(HeadlessOptions, BadOptionsAreRefusedWithUsage) {
    // Besides missing and malformed values, the list holds options that exclude each other:
    // --seconds with --frames, and --level with --scene or --sample. The pair --level and --scene
    // appears in both orders, because the refusal must not depend on which comes first. Level 0 is
    // refused as well, since levels count from 1.
    const std::vector<std::vector<std::string>> bad = {
        {"--frames"}, {"--frames", "ten"}, {"--frames", "-1"}, {"--dt", "0"}, {"--seconds", "1", "--frames", "2"},
        {"--size", "100"}, {"--bogus"}, {"--seed", "x"}, {"--level", "0"}, {"--level", "one"},
        {"--level", "1", "--scene", "1"}, {"--scene", "0", "--level", "2"}, {"--level", "1", "--sample", "di"},
        // Decimal only: these used to read as 16 seconds and a sixteenth of a second.
        {"--seconds", "0x10"}, {"--dt", "0x1p-4"}, {"--seconds", "inf"}, {"--seconds", "nan"}};
    for (const auto& args : bad) {
        std::string joined;
        for (const auto& a : args) joined += a + " ";
        EXPECT_THROW((void)app::ParseHeadlessOptions(args), app::HeadlessUsageError) << joined;
        // The arguments go to the shell unquoted, which works because none of them holds a space
        // or a character special to the shell.
        const std::string cmd = std::string(CROWD_HEADLESS_BIN) + " " + joined + " >/dev/null 2>&1";
        const int status = std::system(cmd.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << joined;
    }
    // The counterpart of the list above: a valid set is read into its fields, and --scene leaves
    // the level empty so that the two cannot be confused later.
    const auto o = app::ParseHeadlessOptions({"--dt", "0.02", "--frames", "5", "--scene", "2", "--size", "640x480"});
    EXPECT_FLOAT_EQ(o.dt, 0.02f);
    EXPECT_EQ(*o.frames, 5);
    EXPECT_EQ(o.scene, 2);
    EXPECT_EQ(o.width, 640);
    EXPECT_FALSE(o.level.has_value());
    EXPECT_EQ(app::ParseHeadlessOptions({"--level", "4"}).level, 4);
}

// Four ways to be malformed: a tap without coordinates, an unknown pointer action, an unknown key,
// and a top level that is a list and not an object. Just the refusal is checked here;
// PointerEventsNeedCoordinatesOnTheScreen looks at the wording.
TEST(HeadlessScript, MalformedScriptsNameTheEvent) {
    const fs::path file = fs::temp_directory_path() / "crowd-bad-script.json";
    for (const char* text : {R"({"events": [{"frame": 0, "pointer": "tap"}]})", R"({"events": [{"frame": 3, "pointer": "hold"}]})",
                             R"({"events": [{"frame": 3, "key": "Q"}]})", R"([1, 2])"}) {
        std::ofstream(file) << text;
        EXPECT_THROW((void)app::ReadInputScript(file.string(), 1080, 1920), std::runtime_error) << text;
    }
    // Two written events become three: a key press is split into KeyDown and KeyUp. They are also
    // given out of order, so the pointer event of frame 2 has to move ahead of the key of frame 4.
    std::ofstream(file) << R"({"events": [{"frame": 4, "key": "Space"}, {"frame": 2, "pointer": "down", "x": 1, "y": 2}]})";
    const auto events = app::ReadInputScript(file.string(), 1080, 1920);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].frame, 2);  // in frame order
    EXPECT_EQ(events[1].kind, app::ScriptEvent::Kind::KeyDown);
    EXPECT_EQ(events[2].kind, app::ScriptEvent::Kind::KeyUp);
    fs::remove(file);
}

// A preferences file that cannot be written is refused before the run, naming the path, and leaves
// nothing behind (it used to fail a routine of the boot scene and end with status 0).
TEST_F(Headless, PreferencesThatCannotBeWrittenRefuseTheRunAtStart) {
    // A plain file where the path needs a folder, so "plain/prefs.json" cannot be created.
    std::ofstream(dir / "plain") << "a file, not a folder";
    // The folder has something in it, so the check below also shows that its content is left
    // alone.
    fs::create_directories(dir / "folder" / "inside");
    struct Case {
        const char* name;
        fs::path prefs;
    };
    for (const Case& c : {Case{"a folder", dir / "folder"}, Case{"under a plain file", dir / "plain" / "prefs.json"}}) {
        SCOPED_TRACE(c.name);
        // The output goes beside the test's folder and not into it, because the folder's listing
        // is compared exactly afterwards.
        const ProgramResult run = RunProgram({"--quiet", "--frames", "10", "--prefs", c.prefs.string(), "--content",
                                              std::string(CROWD_SOURCE_DIR) + "/content"},
                                             dir.parent_path() / (dir.filename().string() + ".out"));
        EXPECT_EQ(run.status, 2) << run.output;
        EXPECT_NE(run.output.find("--prefs " + c.prefs.string()), std::string::npos) << run.output;
        // An exact listing catches leftovers of any name, such as a temporary file from an attempt
        // to write or a folder made on the way.
        EXPECT_EQ(NamesIn(dir), (std::vector<std::string>{"folder", "plain"}));
        EXPECT_EQ(NamesIn(dir / "folder"), std::vector<std::string>{"inside"});
        // The same refusal through the function the other tests call: it comes back as status 2
        // and not as an exception.
        EXPECT_EQ(app::RunHeadless(app::ParseHeadlessOptions({"--quiet", "--frames", "10", "--prefs", c.prefs.string()}),
                                   "crowd_headless"),
                  2);
    }
    // This file lies outside the test's folder, so TearDown does not remove it.
    fs::remove(dir.parent_path() / (dir.filename().string() + ".out"));
}

// Inputs must be regular files and targets regular files or nothing: a device or a pipe is refused
// at once by name (a pipe nobody writes to used to hold the run for ever, /dev/zero to fill the
// memory, and a device given as --prefs was replaced by a plain file), and a trace that does not
// reach its file fails the run.
TEST_F(Headless, WhatIsNotARegularFileIsRefusedAtOnceByName) {
    const fs::path fifo = dir / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The options that name the unsuitable file, and a piece of text that the program's output
    // must contain.
    struct Case {
        std::vector<std::string> args;
        std::string says;
    };
    const std::string content = std::string(CROWD_SOURCE_DIR) + "/content";
    // Covers the three options that take a file. /dev/full differs from the rest: it can be opened
    // but every write to it fails, so it checks that a failed write is noticed. The last case
    // repeats this for a --sample run, which must report it too.
    const Case cases[] = {
        {{"--prefs", "/dev/zero"}, "--prefs /dev/zero: the preferences cannot be kept there (cannot replace '/dev/zero': it is a device, not a regular file)"},
        {{"--prefs", "/dev/null"}, "cannot replace '/dev/null': it is a device, not a regular file"},
        {{"--prefs", fifo.string()}, "cannot replace '" + fifo.string() + "': it is a pipe, not a regular file"},
        {{"--script", fifo.string()}, fifo.string() + ": cannot read the input script (it is a pipe, not a regular file)"},
        {{"--script", "/dev/zero"}, "/dev/zero: cannot read the input script (it is a device, not a regular file)"},
        {{"--trace", "/dev/full"}, "--trace /dev/full: cannot write the trace (the device is full or failing)"},
        {{"--content", content, "--sample", "di", "--trace", "/dev/full"}, "--trace /dev/full"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--quiet", "--frames", "5"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(c.says);
        // A run that hangs ends at the time limit, with a status that is not 2.
        std::string cmd = "timeout 60 " + std::string(CROWD_HEADLESS_BIN);
        for (const auto& a : args) cmd += " '" + a + "'";
        const fs::path out = dir.parent_path() / (dir.filename().string() + ".out");
        const int status = std::system((cmd + " >'" + out.string() + "' 2>&1").c_str());
        std::ifstream in(out);
        std::stringstream text;
        text << in.rdbuf();
        // Removed before the checks, as its text is already in memory and it lies outside the
        // folder TearDown clears.
        fs::remove(out);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << text.str();
        EXPECT_NE(text.str().find(c.says), std::string::npos) << text.str();
    }
    // A refusal has to leave its target as it was. Had the preferences been saved by replacing the
    // path, a regular file would stand here now.
    EXPECT_TRUE(fs::is_character_file("/dev/null")) << "a device is never replaced";
    EXPECT_TRUE(fs::is_fifo(fifo));
}

// Even what is logged while the runtime opens its stores, before the first frame.
TEST_F(Headless, EveryTraceLineCarriesFrameAndTimeFromTheFirstOne) {
    // Broken preferences are a simple way to have something logged that early. They do not stop
    // the run, which still ends with status 0.
    std::ofstream(dir / "prefs.json") << "this is not JSON";
    const RunResult r = RunWith({"--frames", "5"});
    ASSERT_EQ(r.status, 0);
    ASSERT_FALSE(r.trace.empty());
    // Confirms that the early message really is the first line. Otherwise the loop below would not
    // cover the case this test is for.
    EXPECT_EQ(r.trace.front()["event"], "log") << r.trace.front().dump();
    for (const auto& e : r.trace) {
        EXPECT_TRUE(e.contains("frame") && e["frame"].is_number_integer()) << e.dump();
        EXPECT_TRUE(e.contains("time") && e["time"].is_number()) << e.dump();
    }
    EXPECT_EQ(r.trace.front()["frame"], 0);
}

// Times are the clock's single-precision steps summed, printed at single precision: 600 steps of
// 1/60 read 10.000001 (not 10.000000521540642) and 3 read 0.050000004 (not 0.05000000260770321).
TEST_F(Headless, TraceTimesArePrintedAtTheClocksOwnPrecision) {
    const RunResult r = RunWith({"--seconds", "10"});
    ASSERT_EQ(r.status, 0);
    // The closing brace is part of the text searched for, so a time with more digits, such as
    // 10.0000010001, would not match.
    EXPECT_NE(r.traceText.find(R"("frame":600,"time":10.000001})"), std::string::npos) << r.traceText.substr(r.traceText.size() - 200);
    EXPECT_NE(r.traceText.find(R"("frame":3,"time":0.050000004})"), std::string::npos);
    std::istringstream lines(r.traceText);
    for (std::string line; std::getline(lines, line);) {
        // The text from the last "time" field to the end of the line. The time is expected as the
        // last field, since digits of any field after it would be counted too.
        const std::string time = line.substr(line.rfind("\"time\":") + 7);
        std::size_t digits = 0;
        bool leading = true;  // zeros before the first other digit are not significant
        for (const char c : time) {
            // Skips the decimal point, the closing brace and whatever else is not a digit.
            if (c < '0' || c > '9') continue;
            leading = leading && c == '0';
            // For 0.050000004 the two zeros around the point are leading and do not count, while
            // the zeros after the 5 do. That gives 8 digits.
            digits += leading ? 0 : 1;
        }
        EXPECT_LE(digits, 9u) << line;  // a float never needs more than 9 significant digits
    }
    struct Case {
        float value;
        double printed;
    };
    // The values are compared as doubles, where 0.05f is really 0.0500000007 and so on. The
    // function must return the double nearest to the short decimal, here 0.05, and not the widened
    // float.
    for (const Case& c : {Case{10.000000521540642f, 10.000001}, Case{1.0f / 60.0f, 0.016666668}, Case{0.05f, 0.05}, Case{0, 0},
                          Case{123456.789f, 123456.79}, Case{3.0e-7f, 3.0e-7}}) {
        EXPECT_EQ(engine::Trace::ShortestFloat(c.value), c.printed) << c.value;
        // Shortening must lose nothing: converted back to a float, the result is the very value it
        // came from.
        EXPECT_EQ(static_cast<float>(engine::Trace::ShortestFloat(c.value)), c.value);
    }
}

// A run may last 86400 s and 5184000 frames, which is one day at 60 frames a second (86400 x 60).
// Both limits hold at once, whichever of the two options is given.
TEST(HeadlessOptions, RunLengthIsBoundedOnBothSides) {
    struct Case {
        std::vector<std::string> args;
        bool accepted;
    };
    // The step links the two limits. 86400 s at 0.001 s a frame would be 86400000 frames, too
    // many, and 5184000 frames of 1 s would last 60 days, too long. 0 s is allowed, and the
    // largest accepted values are tested next to the first refused ones.
    const Case cases[] = {
        {{"--seconds", "86400"}, true},
        {{"--frames", "5184000"}, true},
        {{"--seconds", "0"}, true},
        {{"--seconds", "1e300"}, false},  // used to run no frame at all and end with status 0
        {{"--seconds", "86400.5"}, false},
        {{"--frames", "5184001"}, false},
        {{"--frames", "9223372036854775807"}, false},
        {{"--seconds", "86400", "--dt", "0.001"}, false},  // a day, but too many frames
        {{"--dt", "0.001", "--seconds", "86400"}, false},  // whatever the order
        {{"--dt", "1e-40", "--seconds", "1"}, false},      // a count beyond any integer
        {{"--frames", "5184000", "--dt", "1"}, false},     // the frames, but too long a time
    };
    for (const Case& c : cases) {
        std::string joined;
        for (const auto& a : c.args) joined += a + " ";
        // Accepted sets are parsed and not run, since a run at the limit would have millions of
        // frames to play.
        if (c.accepted) {
            EXPECT_NO_THROW((void)app::ParseHeadlessOptions(c.args)) << joined;
            continue;
        }
        EXPECT_THROW((void)app::ParseHeadlessOptions(c.args), app::HeadlessUsageError) << joined;
        const int status = std::system((std::string(CROWD_HEADLESS_BIN) + " " + joined + " >/dev/null 2>&1").c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << joined;
    }
}

// Checked at both levels: the reader's exact message, and the program, which must print it and end
// with status 2.
TEST_F(Headless, AScriptThatIsAFolderIsRefusedByName) {
    fs::create_directories(dir / "scripts");
    try {
        (void)app::ReadInputScript((dir / "scripts").string(), 1080, 1920);
        // Reached just when the call above did not throw. Without it a folder accepted as a script
        // would pass unnoticed.
        ADD_FAILURE() << "a folder was read as a script";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), (dir / "scripts").string() + ": cannot read the input script (it is a folder)");
    }
    const ProgramResult run = RunProgram({"--quiet", "--frames", "1", "--script", (dir / "scripts").string()}, dir / "out.txt");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.output.find((dir / "scripts").string() + ": cannot read the input script"), std::string::npos) << run.output;
}

// A press, a move or a tap is somewhere on the screen; a release may be "where the pointer was".
TEST(HeadlessScript, PointerEventsNeedCoordinatesOnTheScreen) {
    // This test has no fixture folder, so the process number keeps runs at the same time from
    // sharing the file.
    const fs::path file = fs::temp_directory_path() / ("crowd-pointer-script-" + std::to_string(::getpid()) + ".json");
    struct Case {
        const char* event;
        const char* refusal;  // empty: accepted
    };
    // Coordinates run from 0 up to but not including the size: on a 640 pixel wide screen 0 and
    // 639.5 are accepted, 640 and -0.5 are not. A release may leave out both coordinates but not
    // one of them, and those it gives must be on the screen like any others.
    const Case cases[] = {
        {R"({"frame": 1, "pointer": "down"})", "needs numeric \"x\" and \"y\""},
        {R"({"frame": 1, "pointer": "move"})", "needs numeric \"x\" and \"y\""},
        {R"({"frame": 1, "pointer": "tap"})", "needs numeric \"x\" and \"y\""},
        {R"({"frame": 1, "pointer": "down", "x": 5})", "needs numeric \"x\" and \"y\""},
        {R"({"frame": 1, "pointer": "up", "y": 5})", "needs numeric \"x\" and \"y\""},
        {R"({"frame": 1, "pointer": "down", "x": 640, "y": 10})", "outside the 640x480 screen"},
        {R"({"frame": 1, "pointer": "move", "x": 10, "y": 480})", "outside the 640x480 screen"},
        {R"({"frame": 1, "pointer": "tap", "x": -0.5, "y": 10})", "outside the 640x480 screen"},
        {R"({"frame": 1, "pointer": "up", "x": 100000, "y": 10})", "outside the 640x480 screen"},
        {R"({"frame": 1, "pointer": "up"})", ""},
        {R"({"frame": 1, "pointer": "down", "x": 0, "y": 0})", ""},
        {R"({"frame": 1, "pointer": "move", "x": 639.5, "y": 479.5})", ""},
    };
    for (const Case& c : cases) {
        std::ofstream(file) << R"({"events": [)" << c.event << "]}";
        if (!*c.refusal) {
            EXPECT_NO_THROW((void)app::ReadInputScript(file.string(), 640, 480)) << c.event;
            continue;
        }
        try {
            (void)app::ReadInputScript(file.string(), 640, 480);
            ADD_FAILURE() << "accepted " << c.event;
        } catch (const std::runtime_error& e) {
            // The message must name the file and the position of the event, counted from 0, ahead
            // of the reason.
            EXPECT_NE(std::string(e.what()).find(file.string() + ": event 0: "), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.refusal), std::string::npos) << e.what();
        }
    }
    std::ofstream(file) << R"({"events": [{"frame": 1, "pointer": "down", "x": 3, "y": 4}, {"frame": 2, "pointer": "up"}]})";
    const auto events = app::ReadInputScript(file.string(), 640, 480);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].position.x, 3);
    // A negative x marks the missing position. It cannot be mistaken for a real one, because
    // scripts with negative coordinates are refused.
    EXPECT_LT(events[1].position.x, 0) << "an up without coordinates keeps the last position";
    fs::remove(file);
}
