// Configuration records: defaults, how scene files give them, what the loader refuses, and what a
// reader sees of a record that was never authored.
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "engine/scene_io/SceneLoader.h"

namespace {

// These are the values a record has before any file is read. Zero is not always a value a file may
// give: the loader refuses a camera DivisionCoefficient of 0 and a recruit goal of 0, as the
// refusal table below shows.
TEST(ConfigRecords, PoliceManConfigStartsWithItsDefaultsAndTheOthersWithZeros) {
    const PoliceManConfig police;
    EXPECT_EQ(police.NeutralSpeed, 5.0f);
    EXPECT_EQ(police.AgringSpeed, 10.0f);
    EXPECT_EQ(police.AgringTime, 0.1f);
    EXPECT_EQ(police.ArrestingTime, 0.1f);
    EXPECT_EQ(police.WaitingTime, 2.0f);
    EXPECT_EQ(police.ArrestingDistance, 3.0f);

    const CameraConfig camera;
    EXPECT_EQ(camera.MinValue, 0);
    EXPECT_EQ(camera.MaxValue, 0);
    EXPECT_EQ(camera.DivisionCoefficient, 0.0f);
    EXPECT_EQ(LevelConfig{}.NumberOfCharactersToRecruit, 0);
    EXPECT_EQ(MainCharacterConfig{}.SpeedDivisionCoefficient, 0.0f);
    EXPECT_EQ(NeutralsConfig{}.CatchingTime, 0.0f);
}

// Wraps the given fields in the smallest scene that holds them: one object with one
// ConfigsHandler. The braces carry meaning, since nlohmann reads a list of string-led pairs as an
// object and other lists as an array. The extra pair around the object and around the component is
// what makes "objects" and "components" arrays.
nlohmann::json SceneWithConfigs(const nlohmann::json& fields) {
    return {{"objects",
             {{{"id", 1}, {"name", "Systems"}, {"components", {{{"id", 2}, {"type", "ConfigsHandler"}, {"fields", fields}}}}}}}};
}

// The set of references the loader accepts. Each refusal case copies it and spoils one entry, so
// that the entry under test is the only cause of the refusal.
const nlohmann::json kGoodRecords = {
    {"_cameraConfig", "configs/camera.json"},       {"_levelConfig", "configs/level.json"},
    {"_characterConfig", "configs/character.json"}, {"_policeManConfig", "configs/police_reach_4.json"},
    {"_neutralsConfig", "configs/neutrals.json"},
};

// Loads a scene that would sit in the fixtures' scenes folder, so its paths are read from there.
void LoadConfigs(engine::Scene& scene, const engine::ComponentRegistry& registry, const nlohmann::json& fields) {
    // The scene text comes from memory, but the file name at the end of this path still matters:
    // the refusal tests look for configs.json in the message.
    engine::SceneLoader(registry).LoadJson(scene, SceneWithConfigs(fields),
                                           game_tests::FixtureContent() + "/scenes/configs.json");
}

TEST(ConfigRecords, ConfigsHandlerReferencesRecordFilesAndOmittedFieldsKeepTheirDefaults) {
    testing_support::SceneFixture f;
    // The game's components have to be registered before the load, because the scene names
    // ConfigsHandler only by its type string.
    RegisterGameComponents(f.Runtime().Registry());
    engine::Scene scene("s", 0);
    LoadConfigs(scene, f.Runtime().Registry(), kGoodRecords);
    auto handler = scene.Roots()[0]->GetComponent<ConfigsHandler>();
    // Stops the test here if the handler is absent, since the lines below go through it.
    ASSERT_TRUE(handler);
    EXPECT_EQ(handler->CameraConfig()->MaxValue, 40);
    EXPECT_EQ(handler->LevelConfig()->NumberOfCharactersToRecruit, 5);
    EXPECT_EQ(handler->MainCharacterConfig()->MinLenght, 20.0f);
    // The file's 4 replaces the built-in 3, which shows that the record was really read and not
    // just left at its defaults.
    EXPECT_EQ(handler->PoliceManConfig()->ArrestingDistance, 4.0f);
    EXPECT_EQ(handler->PoliceManConfig()->WaitingTime, 2.0f);  // not in the file: the default
    EXPECT_EQ(handler->NeutralsConfig()->CatchingTime, 1.0f);
}

// One way to spoil kGoodRecords. The field is the reference on ConfigsHandler, such as
// _cameraConfig. A field inside the record, such as MinValue, appears only in the message.
struct Refusal {
    const char* name;
    const char* field;
    nlohmann::json value;  // the reference, or nothing to leave it out
    const char* message;   // a fragment of the refusal
};

class RecordRefusal : public ::testing::TestWithParam<Refusal> {};

// Spoils one reference, loads, and expects a SceneError whose text holds the scene file's name,
// the reference's field and the row's fragment. An exception of another type is not caught here
// and fails the test.
TEST_P(RecordRefusal, TheLoaderRefusesNamingFileRecordAndField) {
    testing_support::SceneFixture f;
    RegisterGameComponents(f.Runtime().Registry());
    nlohmann::json fields = kGoodRecords;
    // A discarded value removes the key altogether, while a null value is written into the scene
    // as null. The table has a row for each, and both must give the same refusal.
    if (GetParam().value.is_discarded())
        fields.erase(GetParam().field);
    else
        fields[GetParam().field] = GetParam().value;
    engine::Scene scene("s", 0);
    try {
        LoadConfigs(scene, f.Runtime().Registry(), fields);
        // Reached only when the load throws nothing. By default FAIL records the failure and
        // returns, so the catch below does not swallow it.
        FAIL() << "accepted";
    } catch (const engine::SceneError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("configs.json"), std::string::npos) << what;
        EXPECT_NE(what.find(GetParam().field), std::string::npos) << what;
        EXPECT_NE(what.find(GetParam().message), std::string::npos) << what;
    }
}

// Marks a reference to be left out. Null could not serve, because it is a value under test itself,
// whereas discarded is no value a JSON text can hold.
const nlohmann::json kLeftOut = nlohmann::json(nlohmann::json::value_t::discarded);

// A divisor of 0, a negative one and a missing one each have their own message, so the fragments
// tell the checks apart. In the MinValue row, the (3) is the record's own MaxValue. The misspelt
// row looks for the wrong key itself, so an unknown field must be named and not skipped.
INSTANTIATE_TEST_SUITE_P(
    ConfigRecords, RecordRefusal,
    ::testing::Values(
        Refusal{"ZeroDivisionCoefficient", "_cameraConfig", "configs/camera_zero_divisor.json",
                "record CameraConfig, field \"DivisionCoefficient\": must not be 0"},
        Refusal{"DivisionCoefficientLeftOut", "_cameraConfig", "configs/camera_without_divisor.json",
                "field \"DivisionCoefficient\": missing"},
        Refusal{"MinValueAboveMaxValue", "_cameraConfig", "configs/camera_min_above_max.json",
                "record CameraConfig, field \"MinValue\": must not be above MaxValue (3)"},
        Refusal{"NegativeDivisionCoefficient", "_cameraConfig", "configs/camera_negative_divisor.json",
                "record CameraConfig, field \"DivisionCoefficient\": must not be negative"},
        Refusal{"NegativeFlightSpeed", "_cameraConfig", "configs/camera_negative_flight.json",
                "record CameraConfig, field \"StartingSpeed\": must be above 0"},
        Refusal{"SweepSpeedLeftOut", "_cameraConfig", "configs/camera_without_sweep_speed.json",
                "record CameraConfig, field \"AnimationSpeed\": missing"},
        Refusal{"NegativeSpeedDivisionCoefficient", "_characterConfig", "configs/character_negative_divisor.json",
                "record MainCharacterConfig, field \"SpeedDivisionCoefficient\": must not be negative"},
        Refusal{"NegativeRecruitTime", "_neutralsConfig", "configs/neutrals_negative_time.json",
                "record NeutralsConfig, field \"RecruitTime\": must not be negative"},
        Refusal{"NegativeChaseSpeed", "_policeManConfig", "configs/police_negative_speed.json",
                "record PoliceManConfig, field \"AgringSpeed\": must not be negative"},
        Refusal{"SpeedDivisionCoefficientLeftOut", "_characterConfig", "configs/character_without_divisor.json",
                "record MainCharacterConfig, field \"SpeedDivisionCoefficient\": missing"},
        Refusal{"GoalBelowOne", "_levelConfig", "configs/level_goal_zero.json",
                "record LevelConfig, field \"NumberOfCharactersToRecruit\": must be at least 1"},
        Refusal{"NegativeGoal", "_levelConfig", "configs/level_goal_negative.json", "must be at least 1"},
        Refusal{"NullReference", "_neutralsConfig", nullptr, "must name a configuration file"},
        Refusal{"ReferenceLeftOut", "_policeManConfig", kLeftOut, "must name a configuration file"},
        Refusal{"MisspeltField", "_policeManConfig", "configs/police_misspelt_field.json", "ArestingDistance"},
        Refusal{"NoSuchFile", "_cameraConfig", "configs/nowhere.json", "cannot open the file"}),
    [](const auto& info) { return std::string(info.param.name); });

// A reader of a record that was never authored fails its first-frame step with a message naming
// the record, instead of going on without numbers.
class ConfigReaders : public game_tests::GameFixture {};

TEST_F(ConfigReaders, AReaderOfAnUnauthoredRecordFailsItsStepNamingTheRecord) {
    Build([&](engine::Scene& s) {
        Systems(s, 1);
        // Emptied while the scene is being built, so the bystander's first frame already meets a
        // handler without this record.
        configs->_neutralsConfig.Reset();
        Bystander(s, "A", {0, 0, 0});
    });
    // Set up before the load so that errors from loading and from the first frame are both
    // captured. The failure arrives as a logged error, and Ticks itself returns normally.
    engine::LogCapture log;
    Load();
    Ticks(1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "has no NeutralsConfig record")) << testing::PrintToString(log.Texts(engine::LogLevel::Error));
}

}  // namespace
