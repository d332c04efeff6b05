// Scene files: what a good file builds, how each kind of bad file is refused, and the build list.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "engine/core/Scene.h"
#include "engine/core/JsonDepth.h"
#include "engine/runtime/EngineComponents.h"
#include "engine/scene_io/FieldCodec.h"
#include "engine/scene_io/JsonFile.h"
#include "engine/scene_io/SceneLoader.h"
#include "tests/engine/EngineTest.h"
#include "tests/engine/Holder.h"

using engine::Ref;
using engine::SceneObject;
using engine::Vec3;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace engine_test {
namespace {

// Scene 0 is simple and made in code, so a test that loads a file as scene 1 has a running scene
// that a refusal must leave alone. Build just sets the list and leaves both loads to the test,
// while RefusalOf does the whole round and hands back the message.
class SceneFiles : public EngineTest {
public:
    // Scene 0 is made in code (probe "old"); scene 1 is the fixture file.
    void Build(const std::string& fixture) {
        // An entry holds a name, a path and a building function. The file scene has a path and an
        // empty function, the code scene the reverse.
        rt.SetBuildList({{"old", "", [](engine::Scene& s) { AddProbe(s.CreateObject("Old"), "old"); }},
                         {"file", Fixture(fixture), {}}});
    }
    // What loading the scene file at `path` as scene 1 is refused with ("" when it loads).
    [[nodiscard]] std::string RefusalOf(const std::string& path) {
        rt.SetBuildList({{"old", "", [](engine::Scene& s) { AddProbe(s.CreateObject("Old"), "old"); }}, {"file", path, {}}});
        // Loading scene 0 first replaces whatever an earlier call left running, so calls can
        // follow one another in a loop.
        rt.LoadSceneNow(0);
        try {
            // Just SceneError is turned into text. Another kind of exception leaves the helper and
            // fails the test.
            rt.LoadSceneNow(1);
        } catch (const engine::SceneError& e) {
            return e.what();
        }
        return "";
    }
    [[nodiscard]] SceneObject& Named(const std::string& name) {
        for (auto* o : Scene().AllObjects())
            if (o->Name() == name) return *o;
        throw std::runtime_error("no object " + name);
    }
};

TEST_F(SceneFiles, AGoodFileBuildsObjectsHierarchyTransformsAndFields) {
    // The list comes from a file here, so the scene's name and index are checked along the same
    // way a path takes from list to loader.
    rt.SetBuildList(engine::ReadBuildList(Fixture("build_list.json")));
    rt.LoadSceneNow(0);
    EXPECT_EQ(Scene().Name(), "good");
    EXPECT_EQ(Scene().BuildIndex(), 0);

    ASSERT_EQ(Scene().Roots().size(), 2u);
    SceneObject& root = *Scene().Roots()[0];
    EXPECT_EQ(root.Name(), "Root");
    EXPECT_EQ(Scene().Roots()[1]->Name(), "Empty");
    ASSERT_EQ(root.Children().size(), 2u);
    SceneObject& child = *root.Children()[0];
    SceneObject& sleeper = *root.Children()[1];
    EXPECT_EQ(child.Name(), "Child") << "listed before its parent, still its child";
    EXPECT_EQ(sleeper.Name(), "Sleeper") << "siblings keep file order";

    EXPECT_EQ(root.Tag(), "Player");
    EXPECT_EQ(root.Layer(), 8);
    EXPECT_EQ(child.Tag(), "Untagged");
    EXPECT_EQ(root.GetTransform().LocalPosition(), (Vec3{1, 2, 3}));
    EXPECT_EQ(child.GetTransform().LocalPosition(), (Vec3{0, 1, 0}));
    EXPECT_EQ(child.GetTransform().LocalScale(), (Vec3{2, 2, 2}));
    EXPECT_EQ(child.GetTransform().LocalRotation(), engine::Quat::Euler(0, 90, 0));
    EXPECT_FALSE(sleeper.ActiveSelf());

    const auto holder = root.GetComponent<Holder>();
    ASSERT_TRUE(holder);
    EXPECT_TRUE(holder->Flag);
    EXPECT_EQ(holder->Count, -7);
    // The number is 2^53 + 1, which a double cannot hold: read through one, it would arrive as
    // 9007199254740992.
    EXPECT_EQ(holder->Big, 9007199254740993) << "64-bit integers arrive whole";
    EXPECT_EQ(holder->Speed, 2.5f);
    // A value passed through a float would come out near 0.100000001 and fail this comparison.
    EXPECT_EQ(holder->Precise, 0.1);
    EXPECT_EQ(holder->Title, "h\u00e9llo");
    EXPECT_EQ(holder->Size, (engine::Vec2{1, 2}));
    EXPECT_EQ(holder->Offset, (Vec3{1.5f, -2, 3}));
    EXPECT_EQ(holder->Turn, (engine::Quat{0, 0.5f, 0, 0.8660254f}));
    EXPECT_EQ(holder->Tint, (engine::Color{1, 0.5f, 0.25f, 1}));
    EXPECT_EQ(holder->Kind, Mode::Run);
    EXPECT_EQ(holder->Numbers, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(holder->Target == child.Self());
    EXPECT_TRUE(holder->Buddy == child.GetComponent<Probe>());
    ASSERT_EQ(holder->Waypoints.size(), 3u);
    EXPECT_TRUE(holder->Waypoints[0] == root.Self());
    EXPECT_TRUE(holder->Waypoints[1] == child.Self());
    // The third item stays in the list as an empty reference instead of being dropped, so the
    // positions of the others hold.
    EXPECT_FALSE(holder->Waypoints[2]);

    // The component can be looked up although its object is inactive. Its own enabled flag is
    // separate from the object's and was read from the file as well.
    const auto derived = sleeper.GetComponent<DerivedProbe>();
    ASSERT_TRUE(derived);
    EXPECT_EQ(derived->Label, "sleeper");
    EXPECT_EQ(derived->Extra, 4);
    EXPECT_FALSE(derived->Enabled());

    // Steps follow the hierarchy and not the file: Root's components come before Child's, though
    // Child is listed first.
    EXPECT_THAT(TakeCalls(), ElementsAre("root.Creation", "root.Activation", "holder.Creation Child under me",
                                         "child.Creation", "child.Activation"))
        << "creation after the whole file is read; the inactive Sleeper waits";
}

// A row names a bad file and the pieces its message must contain. Pieces keep the test free of the
// exact wording between them.
struct Refusal {
    const char* fixture;
    std::vector<std::string> fragments;  // besides the file's path
};

TEST_F(SceneFiles, ABadFileIsRefusedWithOneErrorThatSaysWhereAndTheOldSceneStands) {
    // The two number cases stop at different stages. 1e309 is beyond a double, whose limit is
    // about 1.8e308, so the text itself is refused as broken JSON. 1e+39 fits a double but not a
    // float, whose limit is about 3.4e38, so it gets as far as the field check. The row with an
    // empty name makes the path that of the fixture folder.
    const Refusal cases[] = {
        {"broken_json.json", {"broken JSON at line 3, column 3"}},
        {"unknown_component.json",
         {"object \"Guard\" (id 5)", "component \"NoSuchThing\" (id 6)", "unknown component"}},
        {"unknown_field.json",
         {"object \"Guard\" (id 5)", "component \"Holder\" (id 6)", "field \"Sped\"", "unknown field of Holder"}},
        {"wrong_type.json",
         {"object \"Guard\" (id 5)", "component \"Holder\" (id 6)", "field \"Speed\"",
          "expected a number, got a string \"fast\""}},
        {"dangling_reference.json",
         {"object \"Guard\" (id 5)", "component \"Holder\" (id 6)", "field \"Target\"", "dangling reference", "id 99"}},
        {"duplicate_id.json", {"object \"Twin\" (id 7)", "component \"Probe\" (id 5)", "duplicate id 5"}},
        {"parent_cycle.json", {"object \"Guard\" (id 5)", "field \"parent\"", "cycle"}},
        {"reference_of_wrong_kind.json", {"field \"Target\"", "id 2 is a", "Probe"}},
        {"bad_list_item.json", {"field \"Numbers\"", "item 1", "expected an integer"}},
        {"integer_out_of_range.json", {"field \"Count\"", "in range"}},
        {"bad_position.json", {"object \"Guard\" (id 5)", "field \"position\"", "expected [x, y, z]"}},
        {"dangling_parent.json", {"object \"Guard\" (id 5)", "field \"parent\"", "dangling reference"}},
        {"unknown_object_key.json", {"object \"Guard\" (id 5)", "unknown key \"colour\""}},
        {"no_objects.json", {"\"objects\" list"}},
        {"number_overflow.json", {"broken JSON", "1e309"}},
        {"float_out_of_range.json", {"field \"Speed\"", "expected a number in range", "1e+39"}},
        {"vector_out_of_range.json", {"field \"position\"", "expected [x, y, z] in range"}},
        {"there_is_no_such_file.json", {"cannot open"}},
        {"", {"is a folder, not a file"}},
        {"parent_is_component.json",
         {"object \"Guard\" (id 5)", "field \"parent\"", "id 2 is a component, not an object"}},
        {"rotation_and_euler.json", {"object \"Guard\" (id 5)", "either \"rotation\" or \"euler\""}},
        {"long_non_ascii_text.json", {"field \"layer\"", "expected an integer, got a string \"a\u00e9\u00e9", "..."}},
        {"missing_name.json", {"object #1 (id 5)", "field \"name\"", "expected a string"}},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.fixture);
        Build(tc.fixture);
        // Each row starts from a fresh old scene. The record and the log are cleared after this
        // load, so what they hold later comes from the refused one.
        rt.LoadSceneNow(0);
        // The reference is kept across the failed load to prove that the very same probe is still
        // there, not a rebuilt copy.
        const Ref<Probe> old = Scene().Find<Probe>();
        Calls().clear();
        logs.Clear();
        std::string message;
        try {
            rt.LoadSceneNow(1);
            // Marks the failure without leaving the test; the message then stays empty and the
            // checks below fail too.
            ADD_FAILURE() << "loaded";
        } catch (const engine::SceneError& e) {
            message = e.what();
        }
        EXPECT_THAT(message, HasSubstr(Fixture(tc.fixture)));
        for (const auto& fragment : tc.fragments) EXPECT_THAT(message, HasSubstr(fragment));
        // dump() throws on text that is not valid UTF-8. A message cut through the middle of a
        // two-byte character such as the one in the long text case would be caught here.
        EXPECT_NO_THROW((void)nlohmann::json(message).dump()) << "whole characters only: it may go into a trace";

        EXPECT_EQ(Scene().BuildIndex(), 0) << "the old scene still stands";
        // An assertion that stops the test, because the next line reads through the reference.
        ASSERT_TRUE(old);
        EXPECT_TRUE(old->IsActiveAndEnabled());
        EXPECT_THAT(Calls(), ::testing::IsEmpty()) << "no step of the refused scene ran, nor of the old one";
        EXPECT_EQ(logs.Count(engine::LogLevel::Error), 0) << "the one error is the exception";
        Frames(1);
        // No frame has run since scene 0 was loaded, so the flag can come just from the frame
        // above.
        EXPECT_TRUE(old->HadFirstFrame()) << "and goes on running";
    }
}

// The request itself is accepted, since index 1 is in the list. The file is read at the end of the
// frame, so the error comes out of the call that runs the frame.
TEST_F(SceneFiles, ARefusedLoadRequestedDuringAFrameLeavesTheOldSceneRunning) {
    Build("wrong_type.json");
    rt.LoadSceneNow(0);
    const Ref<Probe> old = Scene().Find<Probe>();
    rt.RequestSceneLoad(1);
    EXPECT_THROW(Frames(1), engine::SceneError);
    EXPECT_EQ(Scene().BuildIndex(), 0);
    Calls().clear();
    // A second frame must pass without throwing, which shows that the failed request is not tried
    // again. The first-frame step is absent because it belonged to the frame that threw.
    Frames(1);
    EXPECT_THAT(TakeCalls(), ElementsAre("old.Frame", "old.LateFrame"));
}

TEST_F(SceneFiles, TheBuildListGivesNamesAndPathsBesideIt) {
    const auto list = engine::ReadBuildList(Fixture("build_list.json"));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].name, "good");
    // The name is that of the file without folder or extension: levels/other.json is listed as
    // "other".
    EXPECT_EQ(list[1].name, "other");
    // Compared as paths and not as strings, so a doubled separator makes no difference.
    EXPECT_EQ(std::filesystem::path(list[0].path), std::filesystem::path(Fixture("good.json")));
    EXPECT_EQ(std::filesystem::path(list[1].path), std::filesystem::path(Fixture("levels/other.json")));
}

TEST_F(SceneFiles, ABadBuildListIsRefusedWithItsPath) {
    // The rows cover a list that is missing, empty or of the wrong type, a bad entry, broken text,
    // and paths that climb out of the folder or are absolute. good.json is valid JSON but a scene
    // file, so it lacks the "scenes" key.
    const std::pair<const char*, const char*> cases[] = {
        {"build_list_empty.json", "non-empty \"scenes\" list"},
        {"build_list_not_a_list.json", "non-empty \"scenes\" list"},
        {"build_list_bad_entry.json", "scene 1 must be a file name"},
        {"build_list_broken.json", "broken JSON at line 2"},
        {"build_list_outside.json", "scene 1: \"../../../../etc/passwd\" is not a path inside the content folder"},
        {"build_list_absolute.json", "scene 1: \"/etc/passwd\" is not a path inside the content folder"},
        {"good.json", "\"scenes\" list"},
        {"no_build_list_here.json", "cannot open"},
    };
    for (const auto& [fixture, fragment] : cases) {
        SCOPED_TRACE(fixture);
        try {
            (void)engine::ReadBuildList(Fixture(fixture));
            ADD_FAILURE() << "accepted";
        } catch (const engine::SceneError& e) {
            // The path in the message is that of the build list, even where the fault lies in one
            // entry.
            EXPECT_THAT(e.what(), HasSubstr(Fixture(fixture)));
            EXPECT_THAT(e.what(), HasSubstr(fragment));
        }
    }
}

}  // namespace
}  // namespace engine_test

namespace engine_test {
namespace {

// A field value nested thousands deep is refused by the reader, naming the file, the place and the
// field, before a tree is built that messages or copies would walk by recursion (10,000 deep used
// to overflow the stack while the error message was built, 100,000 deep to crash the loader).
TEST_F(SceneFiles, NestingPastTheBoundIsRefusedWithFileAndField) {
    const std::filesystem::path dir = ScratchDir("deep_scenes");
    struct Case {
        const char* name;
        std::string text;
        std::string says;
    };
    // Opening and closing brackets match in number, so in the two field cases depth is the one
    // thing wrong with the value.
    auto nested = [](std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    // In the last row a brace follows a brace where JSON wants a key, yet depth is what must be
    // reported, so the bound is checked ahead of the grammar. The place in the second row counts
    // from 0: objects[1] is the second object.
    const Case cases[] = {
        {"ten thousand deep in a field",
         R"({"objects": [{"id": 1, "name": "Root", "components": [{"type": "Holder", "fields": {"Numbers": )" +
             nested(10000) + "}}]}]}",
         "nested more than 64 deep at line 1, column ", },
        {"a hundred thousand deep", R"({"objects": [{"id": 1, "name": "A"}, {"id": 2, "components": [{"type": "Probe", "fields": {"Label": )" +
                                       nested(100000) + "}}]}]}",
         "in field \"objects[1].components[0].fields.Label\""},
        {"objects deep at the top", std::string(5000, '{') + "\"objects\": []" + std::string(5000, '}'), "nested more than 64 deep"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = (dir / "deep.json").string();
        // The temporary stream is closed at the end of this statement, so the text is complete on
        // disk before the loader opens it. Each round overwrites the same file.
        std::ofstream(file, std::ios::binary) << c.text;
        const std::string refusal = RefusalOf(file);
        EXPECT_THAT(refusal, HasSubstr(file + ": nested more than 64 deep at line 1"));
        EXPECT_THAT(refusal, HasSubstr(c.says));
    }
    // At the bound itself, the file is read (and the field refused as the value it is).
    const std::string atBound = R"({"objects": [{"id": 1, "components": [{"type": "Holder", "fields": {"Numbers": )" +
                                std::string(58, '[') + "1" + std::string(58, ']') + "}}]}]}";
    // Six levels surround the value: the outer object, the objects list, the object, the
    // components list, the component and its fields. With 58 brackets that makes exactly 64, which
    // is still allowed. Parsing alone applies no scene rules, so nothing is thrown.
    EXPECT_NO_THROW((void)engine::ParseJsonText(atBound, "bound.json"));
    // With a bound of 3, the outer brace is level 1 and the list of "a" level 2. The inner object
    // reaches 3 and closes again. The bracket at column 34 is level 3 once more, and the one at
    // column 35 is level 4, the first past the bound. Columns count from 1.
    EXPECT_THAT(engine::FindTooDeepJson(R"({"a": [1, {"b": "[[[[[[[[[[[["}, [[2]]]})", 3).value().Describe(),
                HasSubstr("nested more than 3 deep at line 1, column 35, in field \"a\""))
        << "brackets in strings do not count";
}

TEST(JsonDescriptions, AValueOfAnyDepthIsDescribedInFewWords) {
    nlohmann::json deep = 1;
    // Builds the value from the inside out. Moving it into each new list spares a copy of the
    // whole depth every round.
    for (int i = 0; i < 100000; ++i) deep = nlohmann::json::array({std::move(deep)});
    const std::string described = engine::DescribeJson(deep);
    // The shown text is cut to 40 characters, 37 brackets and three dots, so the innermost 1 is
    // not reached. The object in the next check takes 19 characters and appears whole.
    EXPECT_EQ(described, "a list " + std::string(37, '[') + "...");
    EXPECT_EQ(engine::DescribeJson(nlohmann::json::parse(R"({"a": [1, 2], "b": "x"})")), "an object {\"a\":[1,2],\"b\":\"x\"}");
}

}  // namespace
}  // namespace engine_test

namespace engine_test {
namespace {

// A particle effect's numbers are bounded where they cost: a burst of two thousand million used to
// hold the level for good. Each refusal names the file, the object, the component and the field.
TEST_F(SceneFiles, ParticleNumbersOutOfBoundsAreRefusedByField) {
    const std::filesystem::path dir = ScratchDir("particle_scenes");
    // Has to come before the loads: an unregistered ParticleEffect would be refused as an unknown
    // component, and its numbers would not be looked at.
    engine::RegisterEngineComponents(rt.Registry());
    // Each row pairs one field as JSON text with the message it must bring. The lower ends differ:
    // 0 is allowed for Burst, while MaxParticles starts at 1.
    const std::pair<const char*, const char*> cases[] = {
        {R"("Burst": 2000000000)", "\"Burst\": must be from 0 to 10000"},
        {R"("Burst": -1)", "\"Burst\": must be from 0 to 10000"},
        {R"("MaxParticles": 0)", "\"MaxParticles\": must be from 1 to 10000"},
        {R"("Rate": 1e9)", "\"Rate\": must be from 0 to 10000 a second"},
        {R"("Duration": -0.5)", "\"Duration\": must not be negative"},
        {R"("Lifetime": -1)", "\"Lifetime\": must not be negative"},
    };
    for (const auto& [fields, says] : cases) {
        SCOPED_TRACE(fields);
        const std::string file = (dir / "particles.json").string();
        // The row's text becomes the component's single field, so the refusal cannot be due to
        // another one.
        std::ofstream(file, std::ios::binary)
            << R"({"objects": [{"id": 1, "name": "Sparks", "components": [{"type": "ParticleEffect", "fields": {)" << fields
            << "}}]}]}";
        const std::string refusal = RefusalOf(file);
        // If a file were accepted, the refusal would be empty, and this check and the next would
        // both fail.
        EXPECT_THAT(refusal, HasSubstr(file + ": object \"Sparks\" (id 1), component \"ParticleEffect\""));
        EXPECT_THAT(refusal, HasSubstr(says));
    }
}

}  // namespace
}  // namespace engine_test
