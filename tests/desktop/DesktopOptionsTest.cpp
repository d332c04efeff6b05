// The desktop program's command line: what each option sets, and the refusals.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "apps/desktop/DesktopOptions.h"

namespace {

using Args = std::vector<std::string>;

TEST(DesktopOptions, NoArgumentsRunAWindowOfTheDefaultSizeUntilClosed) {
    const app::DesktopOptions o = app::ParseDesktopOptions({});
    EXPECT_FALSE(o.frames.has_value());
    EXPECT_EQ(o.width, 540);
    EXPECT_EQ(o.height, 960);
    EXPECT_TRUE(o.screenshot.empty());
    EXPECT_FALSE(o.hold.has_value());
    EXPECT_FALSE(o.level.has_value()) << "the boot scene picks the level";
    EXPECT_TRUE(o.fitToScreen);
    EXPECT_FALSE(app::ParseDesktopOptions({"--size", "540x960"}).fitToScreen) << "a size asked for is kept";
    EXPECT_FALSE(app::ParseDesktopOptions({"--hold", "1,1"}).fitToScreen) << "the point is in the default's coordinates";
    EXPECT_FALSE(app::ParseDesktopOptions({"--script", "s.json"}).fitToScreen) << "so are a script's points";
}

// The limit is nine tenths of the area, and a window is only ever made smaller. On 1280x720 the
// height may be 648, and 648 * 540 / 960 = 364.5 is cut to 364. On 400x2000 the width decides:
// 360, which gives a height of 640. A 1x1 area still yields one pixel a side, not zero.
TEST(DesktopOptions, AWindowLargerThanTheScreenIsFittedInItsOwnShape) {
    struct Case {
        app::WindowSize size, area, fitted;
    };
    for (const Case& c : {Case{{540, 960}, {1920, 1080}, {540, 960}},   // fits in nine tenths
                          Case{{540, 960}, {1280, 720}, {364, 648}},    // a 720-pixel screen
                          Case{{540, 960}, {1366, 728}, {368, 655}},    // a laptop's work area under a panel
                          Case{{540, 960}, {400, 2000}, {360, 640}},    // narrower than it is wide
                          Case{{540, 960}, {1, 1}, {1, 1}}}) {
        const app::WindowSize got = app::FitToArea(c.size, c.area);
        EXPECT_EQ(got, c.fitted) << c.area.width << "x" << c.area.height << " gives " << got.width << "x" << got.height;
        // Nine tenths checked in whole numbers, with one pixel (10 tenths) of slack. The 1x1 case
        // needs it: 10 is more than 9 but not more than 19.
        EXPECT_LE(got.height * 10, c.area.height * 9 + 10);
    }
}

TEST(DesktopOptions, EveryOptionIsRead) {
    // The held point 10,599 lies on the last row of the 800x600 window, so it also shows that the
    // point is checked against the size given and not the default. --sample is left out because it
    // is refused together with --level.
    const app::DesktopOptions o = app::ParseDesktopOptions(
        {"--frames", "60", "--screenshot", "x.png", "--size", "800x600", "--hold", "10,599", "--content", "c", "--level", "3",
         "--script", "s.json", "--prefs", "p.json"});
    EXPECT_EQ(o.frames, 60);
    EXPECT_EQ(o.level, 3);
    EXPECT_EQ(o.script, "s.json");
    EXPECT_EQ(o.prefsFile, "p.json");
    EXPECT_EQ(o.screenshot, "x.png");
    EXPECT_EQ(o.width, 800);
    EXPECT_EQ(o.height, 600);
    // Fatal, because the next lines dereference hold.
    ASSERT_TRUE(o.hold.has_value());
    EXPECT_EQ(o.hold->x, 10);
    EXPECT_EQ(o.hold->y, 599);
    EXPECT_EQ(o.contentDir, "c");
}

// One refused command line. The name becomes part of the test's name, so it must be unique and
// hold only letters and digits.
struct Refusal {
    std::string name;
    Args args;
    std::string names;  // a part of the message: what was wrong
    // Lets a failing case print its command line. The quotes keep an empty argument visible:
    // "--prefs" "".
    friend std::ostream& operator<<(std::ostream& out, const Refusal& r) {
        for (const auto& a : r.args) out << '"' << a << "\" ";
        return out;
    }
};

class DesktopOptionsRefused : public ::testing::TestWithParam<Refusal> {};

TEST_P(DesktopOptionsRefused, WithAMessageThatNamesTheProblem) {
    // Only DesktopUsageError counts as a refusal; an exception of another type is not caught here
    // and fails the test.
    try {
        (void)app::ParseDesktopOptions(GetParam().args);
        // Reached only when parsing returned normally, so options that should be refused cannot
        // pass unnoticed.
        FAIL() << "accepted";
    } catch (const app::DesktopUsageError& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().names), std::string::npos) << e.what();
    }
}

// Several cases sit right on a limit: 16385 is one over the largest side, x 540 is one past the
// last column (539) of the default window, and y 100 is one past the last row of a 100-pixel one.
// "-3" is read as the value of --frames and not as another option, so its message is about the
// range.
INSTANTIATE_TEST_SUITE_P(
    Cases, DesktopOptionsRefused,
    ::testing::Values(Refusal{"FramesWithoutValue", {"--frames"}, "--frames needs a value"},
                      Refusal{"ZeroFrames", {"--frames", "0"}, "1 or more"},
                      Refusal{"NegativeFrames", {"--frames", "-3"}, "1 or more"},
                      Refusal{"FramesWithTrailingText", {"--frames", "12x"}, "\"12x\""},
                      Refusal{"SizeWithoutHeight", {"--size", "800"}, "WxH"},
                      Refusal{"ZeroWidth", {"--size", "0x600"}, "WxH"},
                      Refusal{"EmptyHeight", {"--size", "800x"}, "WxH"},
                      Refusal{"SizeTooWide", {"--size", "100000x100000"}, "at most 16384 a side"},
                      Refusal{"SizeTooHighByOne", {"--size", "540x16385"}, "at most 16384 a side"},
                      Refusal{"HoldWithoutY", {"--hold", "5"}, "X,Y"},
                      Refusal{"HoldLeftOfTheWindow", {"--hold", "-1,5"}, "X,Y"},
                      Refusal{"HoldRightOfTheDefaultWindow", {"--hold", "540,10"}, "inside the window"},
                      Refusal{"HoldBelowAGivenWindow", {"--size", "100x100", "--hold", "50,100"}, "inside the window"},
                      Refusal{"EmptyScreenshotName", {"--screenshot", ""}, "file name"},
                      Refusal{"EmptyPrefsName", {"--prefs", ""}, "--prefs needs a file name"},
                      Refusal{"EmptyScriptName", {"--script", ""}, "--script needs a file name"},
                      Refusal{"LevelZero", {"--level", "0"}, "1 or more, got \"0\""},
                      Refusal{"LevelNotANumber", {"--level", "two"}, "got \"two\""},
                      Refusal{"LevelWithoutValue", {"--level"}, "--level needs a value"},
                      Refusal{"LevelOfASample", {"--sample", "di", "--level", "1"}, "--level or --sample"},
                      Refusal{"UnknownOption", {"--fullscreen"}, "unknown option \"--fullscreen\""}),
    [](const auto& info) { return info.param.name; });

}  // namespace
