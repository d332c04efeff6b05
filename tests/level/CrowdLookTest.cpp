// Level 1 as shipped: the bot's recruits are drawn in the crowd's colour while the bystanders
// around them keep theirs (the bystander prefab carries the look's component). The crowd's colour is
// the look the player wears from the shop ("worn_crowd"), the free one on a fresh install.
#include <gtest/gtest.h>

#include "engine/render/Renderer.h"
#include "game/neutrals/NeutralAIController.h"
#include "level/LevelRun.h"

namespace {

std::string MaterialOf(const engine::SceneObject& o) {
    const auto r = o.GetComponent<engine::MeshRenderer>();
    const auto m = r ? r->SharedMaterial() : nullptr;
    return m ? m->Name : "";
}

TEST(CrowdLook, RecruitsOfTheShippedLevelWearTheCrowdsColour) {
    level_test::LevelRun run(1);
    run.Autoplay(1);
    auto crowd = [&] { return run.Scene().Find<CrowdTargetController>()->CrowdNumber(); };
    run.Run(60, [&] { return crowd() >= 3; });
    ASSERT_GE(crowd(), 3) << "the bot recruited fewer than 3 in a minute";
    int followers = 0, bystanders = 0;
    for (const auto& c : run.Scene().FindAll<NeutralAIController>()) {
        SCOPED_TRACE(c->Owner().Name());
        if (c->_isNeutral) {
            EXPECT_EQ(MaterialOf(c->Owner()), "character_bystander");
            ++bystanders;
        } else if (!c->_isCatched && !c->_isGotToPoliceCar) {
            EXPECT_EQ(MaterialOf(c->Owner()), "worn_crowd");
            ++followers;
        }
    }
    EXPECT_GE(followers, 3);
    EXPECT_GT(bystanders, 0);
}

}  // namespace
