// Prefabs: a scene places objects from prefab files with overrides; ids of each file stay its own;
// errors name the scene file, the prefab file, the object, the component and the field.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/scene_io/Instantiate.h"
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

// Gives the path of a file in the test content. Scenes are loaded by this path, and the error
// messages are expected to quote it.
std::string Content(const std::string& name) { return Fixture("content/" + name); }

class Prefabs : public EngineTest {
public:
    // Only sets the build list; nothing loads until LoadSceneNow. Index 0 is a small scene made in
    // code, which the refusal test keeps standing, and index 1 is the scene file under test.
    void Build(const std::string& scene) {
        rt.SetBuildList({{"old", "", [](engine::Scene& s) { AddProbe(s.CreateObject("Old"), "old"); }},
                         {"file", Content("scenes/" + scene), {}}});
    }
    // Returns the first object with this name, so it suits names that occur once in the scene.
    // Names repeated in each placed prefab, such as "Model", are reached through Child. A missing
    // name throws, so the test fails with the name instead of following a null pointer.
    [[nodiscard]] SceneObject& Named(const std::string& name) {
        for (auto* o : Scene().AllObjects())
            if (o->Name() == name) return *o;
        throw std::runtime_error("no object " + name);
    }
    // Searches direct children only; deeper objects are reached by nesting calls, as with Model
    // and then Hat.
    [[nodiscard]] static SceneObject& Child(const SceneObject& o, const std::string& name) {
        for (const auto& c : o.Children())
            if (c->Name() == name) return *c;
        throw std::runtime_error("no child " + name + " under " + o.Name());
    }
    // Keeps the order of the children, which the ElementsAre checks depend on.
    [[nodiscard]] static std::vector<std::string> ChildNames(const SceneObject& o) {
        std::vector<std::string> out;
        for (const auto& c : o.Children()) out.push_back(c->Name());
        return out;
    }
};

// The same prefab is placed twice. "Bystander 1" carries the component overrides and "Bystander"
// shows what the prefab itself holds, so each override is checked together with the instance it
// must not touch.
TEST_F(Prefabs, APlacedPrefabTakesThePlacementsTransformOverridesAndReferencesToTheScene) {
    Build("prefab_street.json");
    rt.LoadSceneNow(1);
    SceneObject& street = Named("Street");
    EXPECT_THAT(ChildNames(street), ElementsAre("Corner A", "Corner B", "Bystander 1", "Bystander", "After"))
        << "placements keep file order among their siblings; an unnamed one keeps the prefab's name";
    SceneObject& one = Child(street, "Bystander 1");
    SceneObject& two = Child(street, "Bystander");
    SceneObject& cornerA = Child(street, "Corner A");
    SceneObject& cornerB = Child(street, "Corner B");

    EXPECT_EQ(one.GetTransform().LocalPosition(), (Vec3{1, 0, 2}));
    EXPECT_EQ(one.GetTransform().LocalRotation(), engine::Quat::Euler(0, 90, 0));
    EXPECT_EQ(one.Tag(), "Neutral") << "what the placement leaves out comes from the prefab";
    EXPECT_EQ(two.GetTransform().LocalPosition(), (Vec3{9, 9, 9}));
    ASSERT_THAT(ChildNames(one), ElementsAre("Model"));
    SceneObject& model1 = Child(one, "Model");
    SceneObject& model2 = Child(two, "Model");
    EXPECT_EQ(model1.GetTransform().LocalPosition(), (Vec3{0, 1, 0}));

    const auto holder1 = one.GetComponent<Holder>();
    const auto holder2 = two.GetComponent<Holder>();
    ASSERT_TRUE(holder1 && holder2);
    EXPECT_EQ(holder1->Speed, 7) << "overridden";
    EXPECT_EQ(holder2->Speed, 3.5f);
    // Ids are resolved in two scopes. References written in the prefab file name objects of that
    // instance, while references given in an override name objects of the scene, as the two
    // corners below show.
    EXPECT_TRUE(holder1->Target == model1.Self()) << "prefab ids name the instance's own objects, not the scene's id 3";
    EXPECT_TRUE(holder2->Target == model2.Self());
    EXPECT_TRUE(holder1->Buddy == model1.GetComponent<Probe>());
    ASSERT_EQ(holder1->Waypoints.size(), 2u);
    EXPECT_TRUE(holder1->Waypoints[0] == cornerA.Self()) << "override values name the scene's ids";
    EXPECT_TRUE(holder1->Waypoints[1] == cornerB.Self());
    // These waypoints were not overridden, so they come from the prefab and must lead to this
    // instance's own root and Model, not to those of the first placement.
    ASSERT_EQ(holder2->Waypoints.size(), 2u);
    EXPECT_TRUE(holder2->Waypoints[0] == two.Self());
    EXPECT_TRUE(holder2->Waypoints[1] == model2.Self());

    EXPECT_EQ(Child(model1, "Hat").GetComponent<Probe>()->Label, "hat 1") << "a descendant's component, by path";
    EXPECT_EQ(Child(model2, "Hat").GetComponent<Probe>()->Label, "hat");

    const auto streetHolder = street.GetComponent<Holder>();
    EXPECT_TRUE(streetHolder->Target == one.Self()) << "the placement's id names the placed object";
    ASSERT_EQ(streetHolder->Waypoints.size(), 2u);
    EXPECT_TRUE(streetHolder->Waypoints[1] == two.Self());

    // Two instances were placed, so the entry must occur twice. A creation step that ran before
    // the instance's children were built could not have found its Model.
    const auto calls = TakeCalls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "holder.Creation Model under me"), 2)
        << "creation steps run once the whole scene, prefabs included, is built";
}

// The copy is taken from the placed object, not from the prefab file, so it carries the overridden
// speed of 7 and the label "hat 1". References to objects inside the copied tree move to the
// copy's own objects; the one to Corner A, outside the tree, stays as it was.
TEST_F(Prefabs, ACopyOfAPlacedPrefabRemapsItsOwnReferencesAndKeepsTheScenes) {
    Build("prefab_street.json");
    rt.LoadSceneNow(1);
    SceneObject& one = Child(Named("Street"), "Bystander 1");
    const Ref<SceneObject> copy = engine::Instantiate(one);
    const auto holder = copy->GetComponent<Holder>();
    EXPECT_TRUE(holder->Target == Child(*copy, "Model").Self());
    EXPECT_TRUE(holder->Buddy == Child(*copy, "Model").GetComponent<Probe>());
    ASSERT_EQ(holder->Waypoints.size(), 2u);
    EXPECT_TRUE(holder->Waypoints[0] == Child(Named("Street"), "Corner A").Self());
    EXPECT_EQ(holder->Speed, 7);
    EXPECT_EQ(Child(Child(*copy, "Model"), "Hat").GetComponent<Probe>()->Label, "hat 1");
}

// Three files are layered: the scene places the officer, whose prefab places the car. Overrides
// apply from the inside out, so the scene has the last word on Count.
TEST_F(Prefabs, APrefabPlacesOtherPrefabsAndOuterOverridesApplyLast) {
    Build("prefab_nested.json");
    rt.LoadSceneNow(1);
    SceneObject& officer = Named("Officer 1");
    ASSERT_THAT(ChildNames(officer), ElementsAre("Car"));
    SceneObject& car = Child(officer, "Car");
    EXPECT_EQ(car.GetTransform().LocalPosition(), (Vec3{2, 0, 0}));
    EXPECT_EQ(car.GetComponent<Probe>()->Label, "car of officer");
    const auto carHolder = car.GetComponent<Holder>();
    EXPECT_EQ(carHolder->Count, 2) << "the scene's override comes after the officer prefab's";
    // Three references, each resolved among the ids of the file that wrote it: the car's Target is
    // the car itself, its waypoint is an object of the scene, and the officer's Target is the car
    // placed inside its prefab.
    EXPECT_TRUE(carHolder->Target == car.Self());
    ASSERT_EQ(carHolder->Waypoints.size(), 1u);
    EXPECT_TRUE(carHolder->Waypoints[0] == Named("Waypoint").Self());
    EXPECT_TRUE(officer.GetComponent<Holder>()->Target == car.Self()) << "the inner placement's id, in the officer prefab";
}

struct Refusal {
    const char* scene;
    // Each fragment must occur in the message on its own, in no particular order, so a row pins
    // down only the parts that matter to it.
    std::vector<std::string> fragments;  // besides the scene's path
};

TEST_F(Prefabs, ABadPlacementOrPrefabIsRefusedNamingTheFilesTheObjectTheComponentAndTheField) {
    // The opening shared by errors about this placement: the object, its id in the scene and the
    // prefab it places. The rows add the component and the field to it.
    const std::string bystander = "object \"Bystander 1\" (id 40), prefab prefabs/bystander.json";
    const Refusal cases[] = {
        {"prefab_bad_path.json",
         {"object \"Ghost\" (id 40), field \"prefab\": " + Content("prefabs/nobody.json") + ": cannot open the file"}},
        {"prefab_bad_override_field.json",
         {bystander + ", component \"Model/Probe\", field \"Lable\": unknown field of Probe"}},
        {"prefab_bad_override_value.json",
         {bystander + ", component \"Holder\", field \"Speed\": expected a number, got a string \"fast\""}},
        {"prefab_override_names_prefab_id.json",
         {bystander + ", component \"Holder\", field \"Target\": dangling reference", "id 5"}},
        {"prefab_no_such_child.json", {bystander + ", component \"Body/Probe\"", "has no child \"Body\""}},
        {"prefab_no_such_component.json", {"component \"Model/Holder\"", "\"Model\" of the prefab has no Holder component"}},
        {"prefab_unknown_override_type.json", {"component \"Nope\"", "unknown component type \"Nope\""}},
        {"prefab_bad_override_key.json", {"component \"Holder\"", "unknown key \"feilds\""}},
        {"prefab_error_inside.json",
         {"object \"Placed\" (id 40), prefab " + Content("prefabs/broken_speed.json") +
          ": object \"Bystander\" (id 1), component \"Holder\" (id 2), field \"Speed\": expected a number"}},
        {"prefab_two_roots.json", {"prefabs/two_roots.json", "2 of its objects have no parent"}},
        {"prefab_places_itself.json", {"prefabs/loop.json", "places itself"}},
        {"prefab_unknown_key.json", {"object \"Bystander 1\" (id 40)", "unknown key \"components\""}},
        {"prefab_duplicate_id.json", {"object \"Bystander 1\" (id 3)", "duplicate id 3"}},
        {"prefab_outside_content.json", {"field \"prefab\"", "not a path inside the content folder"}},
        {"prefab_not_a_prefab_file.json", {"configs/fast.json", "a prefab file must be a JSON object with an \"objects\" list"}},
        {"prefab_bad_parent.json", {bystander + ", field \"parent\": dangling reference", "id 99"}},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.scene);
        Build(tc.scene);
        // Every row starts again from the scene made in code. The calls recorded by loading it are
        // then cleared, so whatever is recorded afterwards comes from the refused load.
        rt.LoadSceneNow(0);
        Calls().clear();
        std::string message;
        try {
            // The next line is reached only if the load did not throw. An exception of another
            // type is not caught here and fails the test as well.
            rt.LoadSceneNow(1);
            ADD_FAILURE() << "loaded";
        } catch (const engine::SceneError& e) {
            message = e.what();
        }
        // The scene's own path must be in the message even when the mistake lies in a prefab file
        // it places.
        EXPECT_THAT(message, HasSubstr(Content("scenes/") + tc.scene + ": "));
        for (const auto& fragment : tc.fragments) EXPECT_THAT(message, HasSubstr(fragment));
        // A refused load must have no effect: scene 0 is still the current one, and no component
        // recorded a call, neither from the old scene nor from the half-read new one.
        EXPECT_EQ(Scene().BuildIndex(), 0) << "the old scene still stands";
        EXPECT_THAT(Calls(), ::testing::IsEmpty());
    }
}

}  // namespace
}  // namespace engine_test
