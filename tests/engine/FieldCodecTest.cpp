// Authored values of each kind: what a scene file may hold for them and what is refused.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "engine/core/Scene.h"
#include "engine/scene_io/FieldCodec.h"

using nlohmann::json;

namespace engine_test {
namespace {

// Throws the same error type as a bad value, so a codec that asks for an object is reported as a
// refusal. A null reference is read without calling it.
struct NoReferences final : engine::RefResolver {
    std::shared_ptr<engine::Object> Resolve(std::int64_t) override { throw engine::FieldTypeError("no references"); }
};

// Reads `text` as a T; returns the error message, or "" when it was accepted (then `out` holds it).
template <class T>
std::string Read(const std::string& text, T& out) {
    NoReferences refs;
    // Only a FieldTypeError counts as a refusal. Text that is not JSON at all throws the parser's
    // own error out of this helper and fails the test.
    try {
        engine::FieldCodec<T>::Read(json::parse(text), out, refs);
        return "";
    } catch (const engine::FieldTypeError& e) {
        return e.what();
    }
}

TEST(FieldCodecs, FloatsTakeEveryNumberThatRoundsToAFiniteFloat) {
    struct Case {
        const char* text;
        bool accepted;
        float value;
    };
    const float max = std::numeric_limits<float>::max();
    // 3.40282347e38 is, as a double, slightly above the largest float but rounds down to it, so a
    // plain comparison with max would wrongly refuse it. 3.5e38 lies past the point where rounding
    // still gives a finite float.
    const Case cases[] = {
        {"0.1", true, 0.1f},
        {"-2", true, -2.0f},
        {"3.40282347e38", true, max},  // the largest float as printed with 9 digits
        {"-3.40282347e38", true, -max},
        {"1e-50", true, 0.0f},  // too small rounds to zero, which is a float
        {"3.5e38", false, 0},
        {"-1e39", false, 0},
        {"\"1\"", false, 0},
        {"null", false, 0},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.text);
        float out = 0;
        const std::string error = Read(tc.text, out);
        EXPECT_EQ(error.empty(), tc.accepted) << error;
        if (tc.accepted) {
            // Compared exactly, since the result must be the very float the compiler makes of the
            // same literal.
            EXPECT_EQ(out, tc.value);
        }
    }
    double wide = 0;
    EXPECT_EQ(Read("1e300", wide), "") << "a double field takes what a double holds";
    EXPECT_EQ(wide, 1e300);
}

TEST(FieldCodecs, IntegersMustBeWholeAndInRange) {
    struct Case {
        const char* text;
        bool accepted;
    };
    // The limits of a 32-bit int and the first value past each. 2.0 is refused although it is
    // whole, because the parser holds it as a floating-point number.
    const Case ints[] = {{"2147483647", true},   {"-2147483648", true}, {"2147483648", false},
                         {"-2147483649", false}, {"2.0", false},        {"true", false}};
    for (const auto& tc : ints) {
        SCOPED_TRACE(tc.text);
        int out = 0;
        EXPECT_EQ(Read(tc.text, out).empty(), tc.accepted);
        if (tc.accepted) {
            // Printing the value back must give the input text, which saves a column of expected
            // numbers.
            EXPECT_EQ(std::to_string(out), tc.text);
        }
    }
    std::int64_t big = 0;
    EXPECT_EQ(Read("9223372036854775807", big), "");
    EXPECT_EQ(big, std::numeric_limits<std::int64_t>::max());
    // This is 2^64 - 1, which the parser holds as an unsigned number; converted without a check it
    // would become -1.
    EXPECT_THAT(Read("18446744073709551615", big), ::testing::HasSubstr("in range"));
    std::uint8_t small = 0;
    // The type holds 0 to 255, so unchecked conversions would turn 256 into 0 and -1 into 255.
    EXPECT_THAT(Read("256", small), ::testing::HasSubstr("in range"));
    EXPECT_THAT(Read("-1", small), ::testing::HasSubstr("in range"));
}

TEST(FieldCodecs, OtherKindsNameWhatTheyExpected) {
    bool flag = false;
    std::string text;
    engine::Vec3 v{};
    engine::Color c{};
    std::vector<engine::Vec2> list;
    EXPECT_THAT(Read("1", flag), ::testing::HasSubstr("expected a boolean, got a number 1"));
    EXPECT_THAT(Read("7", text), ::testing::HasSubstr("expected a string, got a number 7"));
    // Both the number of items and the type of each are checked: four numbers are too many, and a
    // quoted 2 is not a number.
    EXPECT_THAT(Read("[1, 2, 3, 4]", v), ::testing::HasSubstr("expected [x, y, z]"));
    EXPECT_THAT(Read("[1, \"2\", 3]", v), ::testing::HasSubstr("expected [x, y, z]"));
    EXPECT_THAT(Read("{\"r\": 1}", c), ::testing::HasSubstr("expected [r, g, b, a], got an object"));
    // Items are counted from zero, so item 1 is the second one, [3], which lacks its y.
    EXPECT_THAT(Read("[[1, 2], [3]]", list), ::testing::HasSubstr("item 1: expected [x, y]"));
    // The list was already used by the refused read, so a size of 2 also shows that reading
    // replaces the contents and does not add to them.
    EXPECT_EQ(Read("[[1, 2], [3, 4]]", list), "");
    EXPECT_EQ(list.size(), 2u);
}

TEST(FieldCodecs, ALongValueIsShortenedBetweenCharacters) {
    // The leads of 0, 1 and 2 bytes shift where the two-byte characters begin, so a cut at a fixed
    // byte would split one of them for some lead. The text is 60 to 62 bytes long, so the limit of
    // 60 below means it was really cut.
    for (const char* lead : {"", "a", "ab"}) {
        SCOPED_TRACE(lead);
        std::string text = lead;
        for (int i = 0; i < 30; ++i) text += "\u00e9";  // two bytes each
        const std::string described = engine::DescribeJson(json(text));
        EXPECT_TRUE(described.ends_with("..."));
        EXPECT_LT(described.size(), 60u);
        // By default dump throws on a string that is not valid UTF-8, so half a character at the
        // cut would show up here.
        EXPECT_NO_THROW((void)json(described).dump()) << "still valid UTF-8";
    }
}

// The values have a gap and do not start at zero, so the number written is clearly the
// enumerator's value and not its position.
enum class Gear : std::uint8_t { Low = 1, High = 7 };

// One field for each kind of value, with an object reference that the test fills and one that
// stays empty.
struct Sample {
    bool Flag = true;
    int Count = -3;
    std::uint8_t Small = 200;
    float Ratio = 0.1f;
    double Precise = 0.1;
    std::string Text = "hi";
    engine::Vec3 Where{1, 2.5f, -3};
    engine::Color Tint{};
    Gear Shift = Gear::High;
    std::vector<int> Numbers{1, 2};
    engine::Ref<engine::SceneObject> Car;
    engine::Ref<engine::SceneObject> Nobody;

    // Built on the first call and shared afterwards. The order of the Field calls is the order in
    // which the fields are written, so moving one changes the text expected below.
    static const engine::ClassDesc& Desc() {
        static const engine::ClassDesc desc = engine::ClassDesc::Record<Sample>("Sample")
                                                  .Field("Flag", &Sample::Flag)
                                                  .Field("Count", &Sample::Count)
                                                  .Field("Small", &Sample::Small)
                                                  .Field("Ratio", &Sample::Ratio)
                                                  .Field("Precise", &Sample::Precise)
                                                  .Field("Text", &Sample::Text)
                                                  .Field("Where", &Sample::Where)
                                                  .Field("Tint", &Sample::Tint)
                                                  .Field("Shift", &Sample::Shift)
                                                  .Field("Numbers", &Sample::Numbers)
                                                  .Field("Car", &Sample::Car)
                                                  .Field("Nobody", &Sample::Nobody);
        return desc;
    }
};

TEST(FieldCodecs, ARecordIsWrittenFieldByFieldInItsDescriptionsOrder) {
    engine::Scene scene("s", 0);
    Sample sample;
    sample.Car = scene.CreateObject("Car").Self();
    // A float goes out as the double it widens to, as the trace has always shown it.
    EXPECT_EQ(engine::WriteFields(Sample::Desc(), &sample).dump(),
              R"({"Flag":true,"Count":-3,"Small":200,"Ratio":0.10000000149011612,"Precise":0.1,"Text":"hi",)"
              R"("Where":[1.0,2.5,-3.0],"Tint":[1.0,1.0,1.0,1.0],"Shift":7,"Numbers":[1,2],"Car":"Car","Nobody":null})");

    // What is written reads back to the same values.
    Sample back;
    // Flag and Numbers start out different from what was written, so the reading has to change
    // them. Numbers is also longer, which shows that old items do not remain.
    back.Flag = false;
    back.Numbers = {9, 9, 9};
    NoReferences refs;
    // Going through text and back checks the printed form as well: 0.10000000149011612 is read as
    // a double and narrows to exactly 0.1f.
    const json written = json::parse(engine::WriteFields(Sample::Desc(), &sample).dump());
    // Car is left out because it is written as the object's name, while the resolver works from a
    // number and here refuses every request. Nobody stays in, since null needs no resolving.
    for (const engine::FieldDesc* f : Sample::Desc().AllFields())
        if (f->name != "Car") engine::ReadField(*f->type, written.at(f->name), f->Address(&back), refs);
    EXPECT_TRUE(back.Flag);
    EXPECT_EQ(back.Count, -3);
    EXPECT_EQ(back.Small, 200);
    EXPECT_EQ(back.Ratio, 0.1f);
    EXPECT_EQ(back.Text, sample.Text);
    EXPECT_EQ(back.Where, sample.Where);
    EXPECT_EQ(back.Shift, Gear::High);
    EXPECT_EQ(back.Numbers, (std::vector<int>{1, 2}));
}

}  // namespace
}  // namespace engine_test
