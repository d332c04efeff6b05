// The save tool, run as a program: dump, build and check.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include "SaveTestSupport.h"
#include "template/savable/JournaledFileInterface.h"

namespace {

// Runs the save tool as a separate process and compares its exit status, standard output and
// standard error with fixed expectations. The fixture's Tool method passes a command line to the
// shell, sends both streams to files in the test's temporary folder and reads them back into this
// struct. Inputs are stored fixture files or texts that Json writes to that folder first, and both
// reach the command line as quoted paths. In these tests status 0 means done, 1 means the file's
// content is damaged or cut short, and 2 means the command or its input was refused.
struct ToolRun {
    int status;
    std::string out;
    std::string err;
};

// Single quotes keep spaces and shell characters in a path literal; the text itself must hold no
// single quote, which would end the quoting early.
std::string Quote(const std::string& text) { return "'" + text + "'"; }

std::string ReadText(const std::filesystem::path& path) {
    const auto bytes = savetest::ReadBinary(path);
    return std::string(bytes.begin(), bytes.end());
}

// One JSON text that repeats an id, with the part of the message on standard error that must name
// both places.
struct BadCaseRepeat {
    std::string json;
    std::string says;
};

class Savetool : public ::testing::Test {
protected:
    // Each run overwrites the files "out" and "err", so their contents are copied into the result
    // before the next run can replace them. Standard input is /dev/null, so a tool that tried to
    // read it would get end of file instead of hanging the test.
    ToolRun Tool(const std::string& arguments) {
        const std::string command = Quote(SAVETOOL) + " " + arguments + " >" + Quote(folder.File("out")) + " 2>" +
                                    Quote(folder.File("err")) + " </dev/null";
        const int raw = std::system(command.c_str());
        // std::system returns a wait status, not an exit code, and WEXITSTATUS has a meaning only
        // when WIFEXITED holds. Anything else becomes -1, which matches none of the statuses
        // expected here.
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadText(folder.File("out")), ReadText(folder.File("err"))};
    }
    // Writes the text under the given name and returns the quoted path, ready to be put in a
    // command. Using a name again replaces the earlier file, which the loops below rely on.
    std::string Json(const std::string& name, const std::string& text) {
        savetest::WriteBinary(folder.File(name), savetest::Bytes(text.begin(), text.end()));
        return Quote(folder.File(name));
    }
    static std::string Fixture(const std::string& name) { return Quote(savetest::FixturePath(name).string()); }

    // GoogleTest makes a new fixture object for each test, so no test finds the files of another.
    savetest::TempFolder folder;
};

struct DumpCase {
    const char* fixture;
    std::string json;
};

TEST_F(Savetool, DumpPrintsEverySectionInFileOrder) {
    // The last case takes values at the ends of their types: 4294967295 is 2^32 - 1, and the two
    // 64-bit values are -2^63 and 2^64 - 1. The 0.1 appears as both float and double, so each must
    // be printed with the digits its own type needs: a float widened to double first would come
    // out as 0.10000000149011612.
    const DumpCase cases[] = {
        {"empty_record.bin",
         R"({"ints":[],"uints":[],"longs":[],"ulongs":[],"floats":[],"doubles":[],"strings":[]})"},
        {"int_7_is_5.bin", R"({"ints":[[7,5]],"uints":[],"longs":[],"ulongs":[],"floats":[],"doubles":[],"strings":[]})"},
        {"string_1_is_abc.bin",
         R"({"ints":[],"uints":[],"longs":[],"ulongs":[],"floats":[],"doubles":[],"strings":[[1,"abc"]]})"},
        {"one_of_each.bin", R"({"ints":[[1,-2]],"uints":[[2,4294967295]],"longs":[[3,-9223372036854775808]],)"
                            R"("ulongs":[[4,18446744073709551615]],"floats":[[5,0.1]],"doubles":[[6,0.1]],)"
                            R"("strings":[[7,")" + std::string(200, 'z') + R"("]]})"},
    };
    for (const auto& c : cases) {
        const auto run = Tool("dump " + Fixture(c.fixture));
        EXPECT_EQ(run.status, 0) << c.fixture << ": " << run.err;
        // The tool ends its JSON with one newline, which the cases leave out.
        EXPECT_EQ(run.out, c.json + "\n") << c.fixture;
    }
}

TEST_F(Savetool, DumpOfACutFileWarnsAndShowsDefaults) {
    const auto run = Tool("dump " + Fixture("cut_after_one_value.bin"));
    EXPECT_EQ(run.status, 0);
    // The file announces three ints and ends after the first value, 5. Ids are stored after the
    // values, so even entry 0 has lost its id and shows 0, as do the missing values.
    EXPECT_EQ(run.out, R"({"ints":[[0,5],[0,0],[0,0]],"uints":[],"longs":[],"ulongs":[],"floats":[],"doubles":[],"strings":[]})"
                       "\n");
    // The warning goes to standard error, so standard output stays plain JSON that build could
    // read.
    EXPECT_NE(run.err.find("cut short"), std::string::npos) << run.err;
}

// A store that keeps a journal has its latest changes there until it closes: dump shows them.
TEST_F(Savetool, DumpAppliesTheJournalBesideTheFile) {
    const std::string file = folder.File("save.bin");
    // Stays open until the test ends, so the tool runs while the second write is still in the
    // journal.
    Template::Scripts::Savable::JournaledFileInterface disk;
    disk.WriteBytes(file, savetest::Fixture("empty_record.bin"));
    disk.WriteBytes(file, savetest::Fixture("int_7_is_5.bin"));
    // Proves the starting point: with the old record still in the main file, the [7,5] expected
    // below can come only from the journal.
    EXPECT_EQ(savetest::ReadBinary(file), savetest::Fixture("empty_record.bin")) << "the change is in the journal only";
    const auto run = Tool("dump " + Quote(file));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, R"({"ints":[[7,5]],"uints":[],"longs":[],"ulongs":[],"floats":[],"doubles":[],"strings":[]})" "\n");
}

TEST_F(Savetool, BuildWritesWhatDumpPrintedByteForByte) {
    // The comparison covers the whole file, including bytes after the last entry: one_of_each.bin
    // needs 266 bytes but is 512 long, so build must produce the same filling as well as the same
    // entries.
    for (const char* fixture : {"empty_record.bin", "int_7_is_5.bin", "string_1_is_abc.bin", "one_of_each.bin",
                                "exactly_256.bin", "exactly_257.bin"}) {
        const auto dump = Tool("dump " + Fixture(fixture));
        // The dump's text was already copied out of the "out" file, so this second run may
        // overwrite that file.
        const auto build = Tool("build " + Json("in.json", dump.out) + " " + Quote(folder.File("out.bin")));
        EXPECT_EQ(build.status, 0) << fixture << ": " << build.err;
        EXPECT_EQ(savetest::ReadBinary(folder.File("out.bin")), savetest::Fixture(fixture)) << fixture;
    }
}

TEST_F(Savetool, ExactAndNonFiniteNumbersComeBackAsTheyWent) {
    // Picks values that a careless conversion would change. 9223372036854775807 does not fit a
    // double exactly, 0.30000000000000004 needs 17 digits, 1e-45 and 5e-324 are the smallest
    // positive float and double, and -0.0 must keep its sign. JSON has no NaN or infinity, so
    // those travel as texts. Ids 0 and 65535 are the two ends of the id range.
    const std::string json =
        R"({"ints":[[0,-2147483648],[65535,2147483647]],"uints":[[1,0]],"longs":[[2,9223372036854775807]],)"
        R"("ulongs":[[3,18446744073709551615]],"floats":[[4,"NaN"],[5,"Infinity"],[6,"-Infinity"],[7,-0.0],)"
        R"([8,3.4028235e+38],[9,1e-45]],"doubles":[[10,0.30000000000000004],[11,5e-324],[12,"-Infinity"]],)"
        R"("strings":[[13,"h\u00e9 \"quoted\" \\ tab\t"],[14,""]]})";
    ASSERT_EQ(Tool("build " + Json("in.json", json) + " " + Quote(folder.File("out.bin"))).status, 0);
    const auto dump = Tool("dump " + Quote(folder.File("out.bin")));
    EXPECT_EQ(dump.out, R"({"ints":[[0,-2147483648],[65535,2147483647]],"uints":[[1,0]],"longs":[[2,9223372036854775807]],)"
                        R"("ulongs":[[3,18446744073709551615]],"floats":[[4,"NaN"],[5,"Infinity"],[6,"-Infinity"],[7,-0.0],)"
                        R"([8,3.4028235e+38],[9,1e-45]],"doubles":[[10,0.30000000000000004],[11,5e-324],[12,"-Infinity"]],)"
                        "\"strings\":[[13,\"h\xC3\xA9 \\\"quoted\\\" \\\\ tab\\t\"],[14,\"\"]]}\n");
}

// A fixture, the status check must return for it, and a part of the report it must print.
struct CheckCase {
    const char* fixture;
    int status;
    std::string says;
};

TEST_F(Savetool, CheckTellsACompleteFileFromACutOne) {
    // The sizes follow from the layout: seven two-byte counts are 14 bytes, and a 32-bit value
    // with its two-byte id is 6, so one entry ends at 14 + 6 = 20. In the first cut file the count
    // takes bytes 0 and 1 and the first value bytes 2 to 5, so the second value is missed at
    // offset 6.
    const CheckCase cases[] = {
        {"one_of_each.bin", 0, "complete, 7 entries in 266 bytes; the file has 512 bytes"},
        {"trailing_bytes.bin", 0, "complete, 1 entries in 20 bytes; the file has 24 bytes"},
        {"cut_after_one_value.bin", 1,
         "cut short in section \"ints\" (32-bit signed integers): the value of entry 1 of 3 is missing, at byte "
         "offset 6 of a file of 6 bytes"},
        {"text_length_past_end.bin", 1,
         "cut short in section \"strings\" (texts): the text of entry 0 of 2 runs past the end of the file, at byte "
         "offset 14 of a file of 17 bytes"},
    };
    for (const auto& c : cases) {
        const auto run = Tool("check " + Fixture(c.fixture));
        EXPECT_EQ(run.status, c.status) << c.fixture;
        // The verdict is looked for on standard output even when the status is 1, because a cut
        // file is a result of check and not a failure to run it.
        EXPECT_NE(run.out.find(c.says), std::string::npos) << run.out;
    }
}

TEST_F(Savetool, CheckNamesTheIdOrCountThatIsMissing) {
    const auto whole = savetest::Fixture("int_7_is_5.bin");
    // In this file the count is bytes 0 and 1, the value bytes 2 to 5 and the id bytes 6 and 7.
    // Seven bytes leave half an id, and the report must give the offset where the id starts, 6,
    // not where the file ends.
    savetest::WriteBinary(folder.File("no-id.bin"), savetest::Bytes(whole.begin(), whole.begin() + 7));
    // Nine bytes keep the whole ints section, which is 8 long, and half of the next count, so the
    // fault moves on to "uints" at offset 8.
    savetest::WriteBinary(folder.File("no-count.bin"), savetest::Bytes(whole.begin(), whole.begin() + 9));
    const auto noId = Tool("check " + Quote(folder.File("no-id.bin")));
    EXPECT_EQ(noId.status, 1);
    EXPECT_NE(noId.out.find("the id of entry 0 of 1 is missing, at byte offset 6"), std::string::npos) << noId.out;
    const auto noCount = Tool("check " + Quote(folder.File("no-count.bin")));
    EXPECT_EQ(noCount.status, 1);
    EXPECT_NE(noCount.out.find("section \"uints\" (32-bit unsigned integers): its count is missing, at byte offset 8"),
              std::string::npos)
        << noCount.out;
}

// A store reading a file with an id twice in one section answers one value and deletes the other,
// so build refuses to write one and check does not call one complete.
TEST_F(Savetool, AnIdTwiceInOneSectionIsRefusedByBuildAndReportedByCheck) {
    const std::string out = Quote(folder.File("twice.bin"));
    // The message must give the position of the repeat and of the first use. In the first case the
    // ids are 5, 6, 5, so entry [2] clashes with [0], although the values differ and another entry
    // lies between them.
    const BadCaseRepeat cases[] = {
        {R"({"ints":[[5,1],[6,2],[5,3]]})", "\"ints\"[2]: id 5 is already in \"ints\" at [0]"},
        {R"({"ints":[[5,1]],"strings":[[9,"a"],[9,"b"]]})", "\"strings\"[1]: id 9 is already in \"strings\" at [0]"},
    };
    for (const auto& c : cases) {
        const auto run = Tool("build " + Json("twice.json", c.json) + " " + out);
        EXPECT_EQ(run.status, 2) << c.json;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        // This holds only while no successful build has written the path, so the refused cases
        // must come before the good build below.
        EXPECT_FALSE(std::filesystem::exists(folder.File("twice.bin")));
    }
    // The same id in two sections is two entries.
    ASSERT_EQ(Tool("build " + Json("apart.json", R"({"ints":[[5,1],[6,2]],"uints":[[5,1]]})") + " " + out).status, 0);
    EXPECT_EQ(Tool("check " + out).status, 0);
    // A file made elsewhere: the second int id (bytes 12 and 13, after the count and two values)
    // made the same as the first.
    auto bytes = savetest::ReadBinary(folder.File("twice.bin"));
    // Guards the patch below against a changed layout: 2 bytes of count and 2 x 4 bytes of values
    // put the low byte of the first id at 10. If it is not 5, the test stops rather than altering
    // some other byte.
    ASSERT_EQ(bytes[10], 5);
    // Turns the second id from 6 into 5. Both bytes are set, low byte first, so the result does
    // not depend on what the high byte held.
    bytes[12] = 5;
    bytes[13] = 0;
    savetest::WriteBinary(folder.File("twice.bin"), bytes);
    const auto check = Tool("check " + out);
    EXPECT_EQ(check.status, 1);
    EXPECT_NE(check.out.find("id 5 stands twice in section \"ints\" (32-bit signed integers), at entries 0 and 1"),
              std::string::npos)
        << check.out;
    const auto dump = Tool("dump " + out);
    // Unlike check, dump still succeeds on such a file; it prints what is there and leaves the
    // warning to standard error.
    EXPECT_EQ(dump.status, 0);
    EXPECT_NE(dump.err.find("warning"), std::string::npos) << dump.err;
    EXPECT_NE(dump.err.find("id 5 stands twice"), std::string::npos) << dump.err;
}

// A command line that must fail with status 2, and a part of the message expected on standard
// error. The json field stays empty where the command needs no input file.
struct BadCase {
    const char* name;
    std::string arguments;  // "JSON" stands for a file holding `json`
    std::string json;
    std::string says;
};

struct PrefsCase {
    const char* name;
    std::string text;
    int status;
    std::string says;  // on standard output: the store's own JSON, or what is wrong
};

// What the kill test leans on: a file the store reads comes back in the store's words; anything
// the store would call damaged (and keep a copy of) is status 1, with what is damaged.
TEST_F(Savetool, PrefsShowsWhatTheStoreReadsAndRefusesWhatItCouldNot) {
    // The good cases show that output is rewritten, not echoed: 1500 comes back as 1500.0, and an
    // empty object gains both sections. The damaged ones go from a single bad value, through a
    // section of the wrong kind, to a text that does not parse at all.
    const PrefsCase cases[] = {
        {"coins and level", R"({"ints": {"CurrentScene": 2}, "floats": {"Coins": 1500}})", 0,
         "{\n  \"ints\": {\n    \"CurrentScene\": 2\n  },\n  \"floats\": {\n    \"Coins\": 1500.0\n  }\n}\n"},
        {"a float among the ints", R"({"ints": {"A": 1.5, "B": 3}, "floats": {}})", 1,
         "damaged (\"ints\".\"A\" is not a 32-bit whole number)"},
        {"ints is a list", R"({"ints": [3], "floats": {"Coins": 1500}})", 1, "damaged (\"ints\" is not an object)"},
        {"coins NaN", R"({"floats": {"Coins": "NaN"}})", 1, "\"floats\".\"Coins\" is not a finite number"},
        {"an empty object", "{}", 0, "{\n  \"ints\": {},\n  \"floats\": {}\n}\n"},
        {"cut short", R"({"ints": {"CurrentScene": 2}, "floa)", 1, "damaged (it is not JSON"},
        {"not an object", "[1, 2]", 1, "damaged (it is not a JSON object)"},
        {"empty", "", 1, "empty"},
    };
    for (const auto& c : cases) {
        const std::string file = Json("prefs.json", c.text);
        const auto run = Tool("prefs " + file);
        EXPECT_EQ(run.status, c.status) << c.name << ": " << run.err;
        // A good file must match the whole output, since its exact form matters; a damaged one
        // needs only the given part of the message.
        if (c.status == 0) EXPECT_EQ(run.out, c.says) << c.name;
        else EXPECT_NE(run.out.find(c.says), std::string::npos) << c.name << ": " << run.out;
    }
    const auto missing = Tool("prefs " + Quote(folder.File("absent.json")));
    // A file that cannot be opened is status 2 and not 1, so a caller can tell an absent file from
    // a damaged one.
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("cannot open"), std::string::npos) << missing.err;
}

TEST_F(Savetool, BadInputGetsAClearMessageAndStatus2) {
    const std::string out = Quote(folder.File("never.bin"));
    // Number cases sit just past a limit where they can: 65536, 2147483648 and 9223372036854775808
    // are each one too many. In the nesting case the object is level 1 and its opening text takes
    // 8 columns, so the 64th bracket, at column 8 + 64 = 72, is the first to reach level 65.
    const BadCase cases[] = {
        {"no command", "", "", "usage: savetool"},
        {"unknown command", "show x", "", "usage: savetool"},
        {"missing file", "dump " + Quote(folder.File("absent.bin")), "", "cannot open"},
        {"check of a folder", "check " + Quote(folder.Path().string()), "", "cannot read"},
        {"not JSON", "build JSON " + out, "{\"ints\":[[1,2", "not valid JSON"},
        {"not an object", "build JSON " + out, "[1]", "must be an object"},
        {"unknown section", "build JSON " + out, R"({"int":[]})", "unknown section \"int\""},
        {"section not an array", "build JSON " + out, R"({"ints":{}})", "\"ints\" must be an array"},
        {"entry not a pair", "build JSON " + out, R"({"ints":[[1]]})", "\"ints\"[0]: an entry must be a pair"},
        {"id too large", "build JSON " + out, R"({"ints":[[65536,1]]})", "the id must be an integer from 0 to 65535"},
        {"id not an integer", "build JSON " + out, R"({"ints":[[1.5,1]]})", "the id must be an integer"},
        {"int too large", "build JSON " + out, R"({"ints":[[1,2147483648]]})", "from -2147483648 to 2147483647"},
        {"negative uint", "build JSON " + out, R"({"uints":[[1,-1]]})", "from 0 to 4294967295"},
        {"long too large", "build JSON " + out, R"({"longs":[[1,9223372036854775808]]})", "9223372036854775807"},
        {"float too large", "build JSON " + out, R"({"floats":[[2,1e39]]})", "\"floats\"[0]: 1e+39 is too large"},
        {"float as text", "build JSON " + out, R"({"floats":[[2,"nan"]]})", "must be a number, \"NaN\""},
        {"text as number", "build JSON " + out, R"({"strings":[[2,5]]})", "must be a text"},
        {"nested too deep", "build JSON " + out, R"({"ints":)" + std::string(100000, '[') + std::string(100000, ']') + "}",
         "nested more than 64 deep at line 1, column 72, in field \"ints\""},
        // A device is never replaced by a save file, nor read as one without end.
        {"build over a device", "build JSON /dev/full", "{}", "cannot replace '/dev/full': it is a device, not a regular file"},
        {"dump of a device", "dump /dev/zero", "", "cannot read '/dev/zero': it is a device, not a regular file"},
        {"prefs of a device", "prefs /dev/zero", "", "cannot read '/dev/zero': it is a device, not a regular file"},
    };
    for (const auto& c : cases) {
        std::string arguments = c.arguments;
        // Puts the quoted path of a freshly written file in place of the four letters; commands
        // without that word run as they stand and write no file.
        if (const auto at = arguments.find("JSON"); at != std::string::npos)
            arguments.replace(at, 4, Json("bad.json", c.json));
        const auto run = Tool(arguments);
        EXPECT_EQ(run.status, 2) << c.name;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << c.name << ": " << run.err;
    }
    // One look after the loop is enough, because every build case with a regular target names this
    // same path.
    EXPECT_FALSE(std::filesystem::exists(folder.File("never.bin")));
    // A writer that moves a finished file over its target could replace the device node itself, so
    // the test confirms it is still a device.
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
}

}  // namespace
