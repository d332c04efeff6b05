// Configuration records: defaults, how scene files give them, what the loader refuses, and what a
// reader sees of a record that was never authored.
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "engine/scene_io/SceneLoader.h"

namespace {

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

nlohmann::json SceneWithConfigs(const nlohmann::json& fields) {
    return {{"objects",
             {{{"id", 1}, {"name", "Systems"}, {"components", {{{"id", 2}, {"type", "ConfigsHandler"}, {"fields", fields}}}}}}}};
}

const nlohmann::json kGoodRecords = {
    {"_cameraConfig", {{"MinValue", 3}, {"MaxValue", 6}, {"Coefficient", 1}, {"DivisionCoefficient", 10}}},
    {"_levelConfig", {{"NumberOfCharactersToRecruit", 12}}},
    {"_characterConfig", {{"SpeedDivisionCoefficient", 2}, {"MinLenght", 20}, {"MaxLenght", 16}}},
    {"_policeManConfig", {{"ArrestingDistance", 4}}},
    {"_neutralsConfig", {{"CatchingTime", 1}}},
};

TEST(ConfigRecords, SceneFilesGiveRecordsAsObjectsOfTheirFieldsAndOmittedFieldsKeepTheirDefaults) {
    testing_support::SceneFixture f;
    RegisterGameComponents(f.Runtime().Registry());
    engine::Scene scene("s", 0);
    engine::SceneLoader(f.Runtime().Registry()).LoadJson(scene, SceneWithConfigs(kGoodRecords), "configs.json");
    auto handler = scene.Roots()[0]->GetComponent<ConfigsHandler>();
    ASSERT_TRUE(handler);
    EXPECT_EQ(handler->CameraConfig()->MaxValue, 6);
    EXPECT_EQ(handler->LevelConfig()->NumberOfCharactersToRecruit, 12);
    EXPECT_EQ(handler->MainCharacterConfig()->MinLenght, 20.0f);
    EXPECT_EQ(handler->PoliceManConfig()->ArrestingDistance, 4.0f);
    EXPECT_EQ(handler->PoliceManConfig()->WaitingTime, 2.0f);  // not given: the default
    EXPECT_EQ(handler->NeutralsConfig()->CatchingTime, 1.0f);
}

struct Refusal {
    const char* name;
    const char* field;
    nlohmann::json value;
    const char* message;  // a fragment of the refusal
};

class RecordRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(RecordRefusal, TheLoaderRefusesNamingFileRecordAndField) {
    testing_support::SceneFixture f;
    RegisterGameComponents(f.Runtime().Registry());
    nlohmann::json fields = kGoodRecords;
    fields[GetParam().field] = GetParam().value;
    engine::Scene scene("s", 0);
    try {
        engine::SceneLoader(f.Runtime().Registry()).LoadJson(scene, SceneWithConfigs(fields), "configs.json");
        FAIL() << "accepted";
    } catch (const engine::SceneError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("configs.json"), std::string::npos) << what;
        EXPECT_NE(what.find(GetParam().field), std::string::npos) << what;
        EXPECT_NE(what.find(GetParam().message), std::string::npos) << what;
    }
}

INSTANTIATE_TEST_SUITE_P(
    ConfigRecords, RecordRefusal,
    ::testing::Values(
        Refusal{"ZeroDivisionCoefficient", "_cameraConfig", {{"DivisionCoefficient", 0}}, "CameraConfig.DivisionCoefficient must not be 0"},
        Refusal{"ZeroSpeedDivisionCoefficient", "_characterConfig", {{"MaxLenght", 16}},
                "MainCharacterConfig.SpeedDivisionCoefficient must not be 0"},
        Refusal{"GoalBelowOne", "_levelConfig", {{"NumberOfCharactersToRecruit", 0}},
                "LevelConfig.NumberOfCharactersToRecruit must be at least 1"},
        Refusal{"NegativeGoal", "_levelConfig", {{"NumberOfCharactersToRecruit", -3}}, "at least 1"},
        Refusal{"EmptyReference", "_neutralsConfig", nullptr, "expected a NeutralsConfig record"},
        Refusal{"UnknownField", "_policeManConfig", {{"ArestingDistance", 3}}, "PoliceManConfig has no field \"ArestingDistance\""},
        Refusal{"WrongType", "_cameraConfig", {{"MinValue", "three"}, {"DivisionCoefficient", 1}}, "CameraConfig.MinValue"}),
    [](const auto& info) { return std::string(info.param.name); });

// A reader of a record that was never authored fails its first-frame step with a message naming
// the record, instead of going on without numbers.
class ConfigReaders : public game_tests::GameFixture {};

TEST_F(ConfigReaders, AReaderOfAnUnauthoredRecordFailsItsStepNamingTheRecord) {
    Build([&](engine::Scene& s) {
        Systems(s, 1);
        configs->_neutralsConfig.reset();
        Bystander(s, "A", {0, 0, 0});
    });
    engine::LogCapture log;
    Load();
    Ticks(1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "has no NeutralsConfig record")) << testing::PrintToString(log.Texts(engine::LogLevel::Error));
}

}  // namespace
