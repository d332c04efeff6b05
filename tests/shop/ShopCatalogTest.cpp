// The shop's record: the shipped one reads, and a broken one is refused with the look and the field named.
#include <gtest/gtest.h>

#include <string>

#include "engine/scene_io/JsonFile.h"
#include "game/shop/ShopCatalog.h"

namespace {

TEST(ShopCatalog, TheShippedRecordHasEightLooksOrMoreAndAFreeOneForEach) {
    // Reads the record from the source tree, so an edit to the shipped shop.json is checked by the
    // next run.
    const ShopCatalog c = ShopCatalog::Parse(engine::ReadJsonFile(std::string(CROWD_SOURCE_DIR) + "/content/configs/shop.json"), "shop.json");
    EXPECT_GE(c.Looks().size(), 8u);
    EXPECT_EQ(c.Default(LookFor::Leader).Price, 0);
    EXPECT_EQ(c.Default(LookFor::Crowd).Price, 0);
    EXPECT_EQ(c.Default(LookFor::Crowd).For, LookFor::Crowd);
    int hats = 0;
    for (const Look& l : c.Looks()) hats += l.Hat.empty() ? 0 : 1;
    EXPECT_GT(hats, 0);
    EXPECT_EQ(c.Find(999), nullptr);
}

TEST(ShopCatalog, RefusesABrokenRecordNamingTheLookAndTheField) {
    // A sound start for the cases: one free look for each wearer. The look a case adds is the
    // third, hence index 2 in the expected names, and it brings the only fault.
    const std::string free = R"({"Code": 1, "Name": "A", "For": "Leader", "Price": 0, "Color": [1, 1, 1]},
                                {"Code": 2, "Name": "B", "For": "Crowd", "Price": 0, "Color": [1, 1, 1]})";
    struct Case {
        std::string looks;
        // Text the error must contain, not the whole message, which leaves the rest of its wording
        // free.
        std::string named;
    };
    // The first row repeats Code 2; the colours fail once for having two parts and once for a part
    // of 2. The last row drops the free crowd look, a fault of the record as a whole, so the
    // missing kind is named instead of an index.
    const Case cases[] = {
        {free + R"(, {"Code": 2, "Name": "C", "For": "Crowd", "Price": 5, "Color": [1, 0, 0]})", "Looks[2].Code"},
        {free + R"(, {"Code": 3, "Name": "C", "For": "Hat", "Price": 5, "Color": [1, 0, 0]})", "Looks[2].For"},
        {free + R"(, {"Code": 3, "Name": "C", "For": "Crowd", "Price": -5, "Color": [1, 0, 0]})", "Looks[2].Price"},
        {free + R"(, {"Code": 3, "Name": "C", "For": "Crowd", "Price": 1.5, "Color": [1, 0, 0]})", "Looks[2].Price"},
        {free + R"(, {"Code": 3, "Name": "C", "For": "Crowd", "Price": 5, "Color": [1, 0]})", "Looks[2].Color"},
        {free + R"(, {"Code": 3, "Name": "C", "For": "Crowd", "Price": 5, "Color": [2, 0, 0]})", "Looks[2].Color"},
        {free + R"(, {"Code": 3, "Name": "C", "For": "Crowd", "Price": 5, "Color": [1, 0, 0], "Hat": "fez"})", "Looks[2].Hat"},
        {free + R"(, {"Code": 0, "Name": "C", "For": "Crowd", "Price": 5, "Color": [1, 0, 0]})", "Looks[2].Code"},
        {free + R"(, {"Code": 3, "Name": "", "For": "Crowd", "Price": 5, "Color": [1, 0, 0]})", "Looks[2].Name"},
        {R"({"Code": 1, "Name": "A", "For": "Leader", "Price": 0, "Color": [1, 1, 1]})", "free look (Price 0) for the Crowd"},
    };
    for (const Case& c : cases) {
        // Each text must be valid JSON: a parse error of the JSON library is not a SceneError and
        // would end the test unmatched.
        try {
            (void)ShopCatalog::Parse(nlohmann::json::parse("{\"Looks\": [" + c.looks + "]}"), "shop.json");
            // Reached only when Parse returns. The failure is recorded without stopping, so the
            // remaining cases still run.
            ADD_FAILURE() << "accepted: " << c.looks;
        } catch (const engine::SceneError& e) {
            EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("shop.json"), std::string::npos) << e.what();
        }
    }
    // Valid JSON, but an array at the top has no Looks key to read.
    EXPECT_THROW((void)ShopCatalog::Parse(nlohmann::json::parse("[]"), "shop.json"), engine::SceneError);
}

}  // namespace
