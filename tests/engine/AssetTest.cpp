// Asset files: configuration records that components reference by path, read once per run and
// shared by every reference, and refused with the file, the record and the field when they are bad.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/Scene.h"
#include "engine/scene_io/AssetLibrary.h"
#include "engine/scene_io/Instantiate.h"
#include "engine/scene_io/SceneLoader.h"
#include "tests/engine/EngineTest.h"
#include "tests/engine/Tuning.h"

using engine::Ref;
using engine::SceneObject;
using engine::Vec3;
using ::testing::HasSubstr;

namespace engine_test {
namespace {

// A file of the small content folder under the fixtures (it holds a build list, so scenes in its
// scenes/ folder name assets and prefabs from there).
std::string Content(const std::string& name) { return Fixture("content/" + name); }

// The tests that load scenes go through AssetLibrary::Shared(), which outlives each test's
// runtime. A test defines its scenes with Build, then loads one by its index in that list.
class Assets : public EngineTest {
public:
    // Records left by an earlier test in the same process would otherwise be found ready, and the
    // counts of files read would depend on test order. Clear drops the records but does not set
    // FilesRead back to zero.
    Assets() { engine::AssetLibrary::Shared().Clear(); }

    // Scene 0 is made in code (probe "old"); scene 1 is the fixture file.
    void Build(const std::string& scene) {
        // Scene 0 needs no file, so it can stand as the old scene while a bad scene 1 is being
        // refused.
        rt.SetBuildList({{"old", "", [](engine::Scene& s) { AddProbe(s.CreateObject("Old"), "old"); }},
                         {"file", Content("scenes/" + scene), {}}});
    }
    // Looks in whichever scene is active now, so after a reload it has to be called again to get
    // the new scene's component.
    [[nodiscard]] Ref<Tuned> TunedOf(const std::string& name) {
        for (auto* o : Scene().AllObjects())
            if (o->Name() == name) return o->GetComponent<Tuned>();
        throw std::runtime_error("no object " + name);
    }
};

TEST_F(Assets, ARecordFileIsReadOverADefaultMadeRecordOnceAndSharedByEveryReference) {
    Build("assets.json");
    // FilesRead runs on through Clear, so only the difference from this point says what the test
    // itself caused.
    const std::size_t before = engine::AssetLibrary::Shared().FilesRead();
    rt.LoadSceneNow(1);
    const auto first = TunedOf("First"), second = TunedOf("Second"), third = TunedOf("Third");
    ASSERT_TRUE(first->Tuning);
    EXPECT_EQ(first->Tuning.Path(), "configs/fast.json");
    EXPECT_EQ(first->Tuning->Speed, 9);
    EXPECT_EQ(first->Tuning->Count, 3);
    EXPECT_EQ(first->Tuning->Divisor, 1) << "a field the file leaves out keeps the default-made value";
    EXPECT_EQ(first->Tuning->Points, (std::vector<Vec3>{{1, 2, 3}, {4, 5, 6}}));
    EXPECT_FALSE(first->Spare);

    EXPECT_EQ(second->Tuning.Get(), first->Tuning.Get()) << "one record for every reference, however the path is spelt";
    ASSERT_TRUE(second->Spare);
    EXPECT_EQ(second->Spare->Speed, 5);
    EXPECT_EQ(second->Scale, 2);

    ASSERT_TRUE(third->Tuning);
    EXPECT_EQ(third->Tuning->Fallback.Get(), first->Tuning.Get()) << "a record naming another file shares it too";
    EXPECT_FALSE(third->Spare);
    // The fast file is named by First, by Second and by the record's Fallback, yet counts once: 1
    // for it, 1 for defaults, 1 for with_fallback.
    EXPECT_EQ(engine::AssetLibrary::Shared().FilesRead() - before, 3u) << "fast, defaults and with_fallback";

    // Holding a share keeps the record alive across the reload. Without it a freed record's
    // address could be used again by a new one, and equal pointers would prove nothing.
    const auto kept = first->Tuning.Shared();
    rt.LoadSceneNow(1);
    EXPECT_EQ(TunedOf("First")->Tuning.Get(), kept.get()) << "the same run reads a file once";
    EXPECT_EQ(engine::AssetLibrary::Shared().FilesRead() - before, 3u);

    // The copy is made from the second object because that one has both references set and a Scale
    // of its own, so all three can be seen to carry over.
    const Ref<SceneObject> copy = engine::Instantiate(TunedOf("Second")->Owner());
    const auto copied = copy->GetComponent<Tuned>();
    EXPECT_EQ(copied->Tuning.Get(), kept.get()) << "copies share the record";
    EXPECT_EQ(copied->Spare.Path(), "configs/defaults.json");
    EXPECT_EQ(copied->Scale, 2);
}

TEST_F(Assets, TheLibraryReadsOtherTypesThroughTheirOwnLoaders) {
    struct Palette {
        float speed = 0;
    };
    // A library of its own starts counting at zero and keeps the Palette loader out of the shared
    // one, so the totals below are absolute numbers.
    engine::AssetLibrary library;
    const std::string root = Content("");
    try {
        (void)library.Load<Palette>(root, "configs/fast.json");
        ADD_FAILURE() << "read a type that is neither a record nor has a loader";
    } catch (const engine::SceneError& e) {
        EXPECT_THAT(e.what(), HasSubstr("configs/fast.json: there is no way to read a"));
    }
    // Loaders are keyed by type and hand back a pointer to const void, so what a loader makes must
    // be of the type it was registered for. The shared pointer still destroys it as a Palette.
    library.AddLoader(typeid(Palette), [](const nlohmann::json& file, const std::string&) {
        return std::shared_ptr<const void>(std::make_shared<const Palette>(Palette{file.at("Speed").get<float>()}));
    });
    const auto palette = library.Load<Palette>(root, "configs/fast.json");
    const auto record = library.Load<TestTuning>(root, "configs/fast.json");
    ASSERT_TRUE(palette);
    EXPECT_EQ(palette->speed, 9);
    EXPECT_EQ(record->Speed, 9) << "the same file read as another type is another asset";
    EXPECT_EQ(library.Load<Palette>(root, "configs/fast.json").Get(), palette.Get());
    // Four loads were asked for: the refused one adds nothing, Palette and TestTuning add one
    // each, and the repeated Palette load finds the kept record.
    EXPECT_EQ(library.FilesRead(), 2u);
    library.Clear();
    EXPECT_NE(library.Load<TestTuning>(root, "configs/fast.json").Get(), nullptr);
    EXPECT_EQ(library.FilesRead(), 3u) << "after Clear the file is read anew";
}

// One bad scene file and the pieces its error message must contain. The pieces are looked for
// separately, so their order in the message is not checked.
struct Refusal {
    const char* scene;
    std::vector<std::string> fragments;  // besides the scene's path
};

TEST_F(Assets, ABadRecordOrReferenceIsRefusedNamingTheFilesTheRecordAndTheField) {
    // The ids are those the fixture scenes give the object and its component. A fragment joined to
    // this text with + must follow it directly; one listed apart from it may stand anywhere, which
    // leaves the full path of the asset file free.
    const std::string at = "object \"Guard\" (id 5), component \"Tuned\" (id 6), field \"Tuning\": ";
    const Refusal cases[] = {
        {"asset_zero_divisor.json",
         {at + Content("configs/zero_divisor.json") + ": record TestTuning, field \"Divisor\": must not be zero"}},
        {"asset_negative_count.json", {at, "record TestTuning, field \"Count\": must not be negative"}},
        {"asset_unknown_field.json", {at, "unknown_field.json: record TestTuning, field \"Sped\": unknown field of TestTuning"}},
        {"asset_wrong_type.json", {at, "field \"Count\": expected an integer, got a string \"many\""}},
        {"asset_not_an_object.json", {at, "must be a JSON object of its fields"}},
        {"asset_circle_a.json", {at, "circle_a.json: asset files name each other in a circle"}},
        {"asset_names_a_bad_one.json",
         {at, "names_a_bad_one.json: record TestTuning, field \"Fallback\": ",
          "zero_divisor.json: record TestTuning, field \"Divisor\": must not be zero"}},
        {"asset_reference_missing.json", {at + "must name a configuration file"}},
        {"asset_reference_null.json", {at + "must name a configuration file"}},
        {"asset_reference_empty_text.json",
         {at + "expected the path of a TestTuning file under the content folder, or null, got a string \"\""}},
        {"asset_no_such_file.json", {at, "configs/nowhere.json: cannot open the file"}},
        {"asset_outside_content.json", {at, "is not a path inside the content folder"}},
        {"asset_not_a_path.json", {at + "expected the path of a TestTuning file", "got a number 7"}},
    };
    // The library is not cleared between cases, so zero_divisor.json, refused in the first case,
    // is met again through names_a_bad_one.json and must be refused there with the same reason.
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.scene);
        Build(tc.scene);
        // Scene 0 is loaded afresh for each case, and the calls are cleared only afterwards, so
        // whatever that load recorded is gone and the list shows just what the refused load does.
        rt.LoadSceneNow(0);
        Calls().clear();
        std::string message;
        try {
            rt.LoadSceneNow(1);
            ADD_FAILURE() << "loaded";
        } catch (const engine::SceneError& e) {
            message = e.what();
        }
        // If the load was wrongly accepted the message is still empty, so this check fails as
        // well.
        EXPECT_THAT(message, HasSubstr(Content("scenes/") + tc.scene + ": "));
        for (const auto& fragment : tc.fragments) EXPECT_THAT(message, HasSubstr(fragment));
        // The asset error has to come before the old scene is touched: the active scene keeps
        // index 0, and no call was recorded from either scene.
        EXPECT_EQ(Scene().BuildIndex(), 0) << "the old scene still stands";
        EXPECT_THAT(Calls(), ::testing::IsEmpty());
    }
}

// A library that kept an entry before checking it would refuse the first load and accept the
// second. The last request goes to the library directly, with no scene in between, and must give
// the same reason.
TEST_F(Assets, ARefusedFileIsNotKeptSoEveryReferenceToItIsRefused) {
    Build("asset_zero_divisor.json");
    EXPECT_THROW(rt.LoadSceneNow(1), engine::SceneError);
    EXPECT_THROW(rt.LoadSceneNow(1), engine::SceneError);
    try {
        (void)engine::AssetLibrary::Shared().Load<TestTuning>(Content(""), "configs/zero_divisor.json");
        ADD_FAILURE() << "loaded";
    } catch (const engine::SceneError& e) {
        EXPECT_THAT(e.what(), HasSubstr("record TestTuning, field \"Divisor\": must not be zero"));
    }
}

}  // namespace
}  // namespace engine_test
