// The roster of a scene's active members: joins and leaves in any order keep exactly the active ones,
// in join order with each gap filled from the back.
#include "engine/anim/SceneRoster.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/ClassDesc.h"
#include "engine/core/Component.h"
#include "engine/core/Scene.h"
#include "engine/runtime/Runtime.h"

namespace {

// The smallest component that uses a roster: it joins when activated and leaves when deactivated,
// so SetActive on its object is enough to drive the roster.
class Member : public engine::Component {
public:
    // The description is built once, on the first call, and GetDesc hands out that same object.
    static const engine::ClassDesc& Desc() {
        static const engine::ClassDesc desc = engine::ClassDesc::Of<Member, engine::Component>("RosterMember");
        return desc;
    }
    const engine::ClassDesc& GetDesc() const override { return Desc(); }
    void OnActivation() override { engine::SceneRoster<Member>::Join(*this); }
    void OnDeactivation() override { engine::SceneRoster<Member>::Leave(*this); }
};

struct Case {
    const char* name;
    std::vector<int> switchedOff;  // members switched off, in this order
    std::vector<int> switchedOn;   // then switched on again, in this order
    // One digit per member, so its length is also the expected count.
    std::string expected;          // the roster afterwards, by member number
};

class SceneRosterTest : public ::testing::TestWithParam<Case> {};

TEST_P(SceneRosterTest, KeepsTheActiveMembersInJoinOrderWithGapsFilledFromTheBack) {
    const Case& c = GetParam();
    engine::Runtime rt;
    std::vector<engine::SceneObject*> objects;
    // Objects are created in the order 0 to 5, which is the order they join in. Each is named by
    // its index, and the pointers are kept so that a case can switch members by number after the
    // load.
    rt.SetBuildList({{"roster", "", [&](engine::Scene& s) {
                          for (int i = 0; i < 6; ++i) {
                              auto& o = s.CreateObject(std::to_string(i));
                              o.AddComponent<Member>();
                              objects.push_back(&o);
                          }
                      }}});
    rt.LoadSceneNow(0);
    for (int i : c.switchedOff) objects[static_cast<std::size_t>(i)]->SetActive(false);
    for (int i : c.switchedOn) objects[static_cast<std::size_t>(i)]->SetActive(true);
    const auto* roster = engine::SceneRoster<Member>::Find(rt.ActiveScene());
    // This holds for the cases that switch everybody off too: an emptied roster is still found,
    // with no items.
    ASSERT_NE(roster, nullptr);
    std::string order;
    // An item whose member is gone would add "?" and so fail the comparison instead of being
    // dereferenced.
    for (const auto& m : roster->Items()) order += m ? m->Owner().Name() : "?";
    EXPECT_EQ(order, c.expected);
    EXPECT_EQ(roster->Count(), c.expected.size());
}

// For offAndOnAgain, switching 1 off moves 5 into its place (05234), and switching 3 off moves 4
// into its place (0524). Then 3 and 1 join at the back, giving 052431. For {0, 5}, 5 first takes
// the place of 0, and then 4 takes the place of 5: 4123.
INSTANTIATE_TEST_SUITE_P(
    JoinsAndLeaves, SceneRosterTest,
    ::testing::Values(Case{"none", {}, {}, "012345"},
                      Case{"last", {5}, {}, "01234"},
                      Case{"first", {0}, {}, "51234"},
                      Case{"firstThenTheOneMovedIntoItsPlace", {0, 5}, {}, "4123"},
                      Case{"allInJoinOrder", {0, 1, 2, 3, 4, 5}, {}, ""},
                      Case{"allFromTheBack", {5, 4, 3, 2, 1, 0}, {}, ""},
                      Case{"offAndOnAgain", {1, 3}, {3, 1}, "052431"},
                      Case{"backOnAtTheEnd", {2}, {2}, "015342"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
