// Text: UTF-8 decoding with replacement of bad bytes, measurement with kerning on the shipped font,
// the placement of lines in a label's rectangle, and the glyph atlas made at once or in steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/ui/Font.h"
#include "engine/ui/GlyphAtlas.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/Utf8.h"

namespace {

// CROWD_SOURCE_DIR has to be defined by the build as a string; the font is looked up under it and
// not under the working directory.
const std::string kFontPath = std::string(CROWD_SOURCE_DIR) + "/content/fonts/DejaVuSans-Bold.ttf";

struct Utf8Case {
    const char* name;
    std::string bytes;
    // Holds one replacement character for each rejected byte, not one for each broken sequence.
    std::vector<char32_t> expected;
};

TEST(Utf8, DecodesAndReplacesEachBadByte) {
    constexpr char32_t R = engine::kReplacementCharacter;
    // The valid rows go through each sequence length, such as C3 A9 giving E9. A sequence cut
    // short after E2 82 yields two replacements, and the surrogate's three bytes yield three. The
    // stray continuation literal is split before `b` because a hex escape takes in every hex digit
    // that follows it.
    const Utf8Case cases[] = {
        {"ascii", "Hi", {U'H', U'i'}},
        {"two_bytes", "\xC3\xA9", {0xE9}},
        {"three_bytes", "\xE2\x82\xAC", {0x20AC}},
        {"four_bytes", "\xF0\x9F\x98\x80", {0x1F600}},
        {"stray_continuation", "a\x80" "b", {U'a', R, U'b'}},
        {"cut_off_at_end", "a\xE2\x82", {U'a', R, R}},
        {"overlong_slash", "\xC0\xAF", {R, R}},
        {"surrogate", "\xED\xA0\x80", {R, R, R}},
        {"past_u10ffff", "\xF4\x90\x80\x80", {R, R, R, R}},
        {"invalid_lead", "\xFF", {R}},
    };
    for (const auto& c : cases) {
        std::vector<char32_t> out;
        engine::DecodeUtf8(c.bytes, out);
        EXPECT_EQ(out, c.expected) << c.name;
    }
}

class FontTest : public ::testing::Test {
protected:
    // gtest builds a new fixture for each test, so the font is loaded again every time. It is held
    // by a shared pointer, which the atlas test passes on to both atlases.
    std::shared_ptr<const engine::Font> font = engine::Font::Load(kFontPath);
};

TEST_F(FontTest, MeasuresALineWithKerning) {
    const float size = 100;
    const float a = font->Advance(U'A', size), v = font->Advance(U'V', size);
    const float kern = font->Kerning(U'A', U'V', size);
    // Checked first, because the comparison with the plain sum a + v below holds only if the
    // kerning is negative.
    EXPECT_LT(kern, 0) << "the bold font pulls A and V together";
    EXPECT_FLOAT_EQ(font->MeasureLine("AV", size), a + v + kern);
    EXPECT_LT(font->MeasureLine("AV", size), a + v);
    // Twice the size, twice the width.
    EXPECT_NEAR(font->MeasureLine("LEVEL 12", 200), 2 * font->MeasureLine("LEVEL 12", 100), 1e-3f);
    EXPECT_FLOAT_EQ(font->MeasureLine("", size), 0);
}

TEST_F(FontTest, MeasuresTheWidestLineAndEveryLinesHeight) {
    const engine::Vec2 one = font->Measure("500", 80);
    const engine::Vec2 two = font->Measure("5\n500", 80);
    EXPECT_FLOAT_EQ(two.x, one.x);
    EXPECT_FLOAT_EQ(one.y, 80);
    // The first line takes the plain size and each further line adds size times the spacing. With
    // a spacing of 1.2 two lines would measure 80 + 96 = 176.
    EXPECT_FLOAT_EQ(two.y, 80 + 80 * font->LineSpacing());
    EXPECT_GE(font->LineSpacing(), 1.0f);
}

TEST_F(FontTest, AMissingGlyphIsDrawnAsAQuestionMark) {
    EXPECT_TRUE(font->HasGlyph(U'\u00E9'));
    // U+10FFFD is a private use code point, for which the font has no glyph. Advance has to follow
    // the same substitution as Drawn, or the measured text would not match the drawn text.
    EXPECT_FALSE(font->HasGlyph(0x10FFFD));
    EXPECT_EQ(font->Drawn(0x10FFFD), U'?');
    EXPECT_FLOAT_EQ(font->Advance(0x10FFFD, 50), font->Advance(U'?', 50));
}

TEST_F(FontTest, ABadFontFileIsRefusedWithItsName) {
    EXPECT_THROW((void)engine::Font::Load("/nonexistent/font.ttf"), std::runtime_error);
    try {
        // Goes through the constructor that takes bytes and a name, so the failure comes from
        // parsing and not from opening a file. The name must appear in the message.
        engine::Font broken(std::vector<unsigned char>{1, 2, 3, 4}, "broken.ttf");
        FAIL() << "bytes that are no font were accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("broken.ttf"), std::string::npos);
    }
}

TEST_F(FontTest, LaysOutLinesAlignedAndCentredVertically) {
    const engine::UiBox box{100, 200, 600, 300};
    const float size = 60;
    for (int alignment : {0, 1, 2}) {
        std::vector<engine::PlacedGlyph> glyphs;
        engine::LayoutText(*font, "AB\nC", size, box, alignment, glyphs);
        // The line break places no glyph, so index 2 is the C on the second line.
        ASSERT_EQ(glyphs.size(), 3u);
        const float widthAB = font->MeasureLine("AB", size);
        // 0 aligns left, 2 aligns right and 1 centres. The box runs from x = 100 to 700.
        const float expectedX = alignment == 0 ? 100 : (alignment == 2 ? 700 - widthAB : 100 + (600 - widthAB) / 2);
        EXPECT_NEAR(glyphs[0].x, expectedX, 1e-3f) << alignment;
        EXPECT_NEAR(glyphs[1].x, expectedX + font->Advance(U'A', size) + font->Kerning(U'A', U'B', size), 1e-3f);
        // y grows upwards, so the second line has the smaller baseline.
        EXPECT_FLOAT_EQ(glyphs[0].baseline - glyphs[2].baseline, size * font->LineSpacing());
        // The block is centred: its top and bottom are equally far from the box's middle.
        const float top = glyphs[0].baseline + font->Ascent(size);
        // A line's top is its baseline plus the ascent, and the line is `size` high from there.
        // The box's middle is 200 + 300 / 2 = 350.
        const float bottom = glyphs[2].baseline + font->Ascent(size) - size;
        EXPECT_NEAR((top + bottom) / 2, 350, 1e-3f);
    }
}

// A page makes the atlas a few glyphs a task: once done it is the atlas made at once, byte for
// byte and place for place, and asking for more does nothing.
TEST_F(FontTest, AnAtlasMadeInStepsIsTheAtlasMadeAtOnce) {
    engine::GlyphAtlas whole(font);
    // Passing false leaves the atlas empty until MakePrintable is called; the constructor above
    // fills it at once.
    engine::GlyphAtlas stepped(font, false);
    EXPECT_TRUE(std::all_of(stepped.Pixels().begin(), stepped.Pixels().end(), [](unsigned char p) { return p == 0; }))
        << "an empty atlas has no glyph drawn";
    int steps = 0;
    while (!stepped.MakePrintable(7)) ASSERT_LT(++steps, 100) << "the steps come to an end";
    // Only calls that return false are counted. The 95 characters from 32 to 126 take 13 such
    // calls for 91 glyphs, and the fourteenth makes the last 4 and returns true.
    EXPECT_EQ(steps, (127 - 32) / 7) << "seven glyphs a step";
    EXPECT_TRUE(stepped.MakePrintable(7));
    // Compared inside EXPECT_TRUE, so a mismatch does not print the pixel data.
    EXPECT_TRUE(stepped.Pixels() == whole.Pixels());
    for (const char32_t c : {U' ', U'A', U'g', U'~'}) {
        const engine::AtlasGlyph* a = whole.Find(c);
        const engine::AtlasGlyph* b = stepped.Find(c);
        ASSERT_TRUE(a && b);
        EXPECT_EQ(a->u0, b->u0);
        EXPECT_EQ(a->v0, b->v0);
        EXPECT_EQ(a->width, b->width);
    }
    // Repeated after the lookups: a Find that had to draw into the stepped atlas would show up as
    // a difference.
    EXPECT_TRUE(stepped.Pixels() == whole.Pixels()) << "nothing was missing from the stepped atlas";
}

}  // namespace
