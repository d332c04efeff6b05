/*
 * Checks that materials are found by name in one shared library, that a folder of JSON files
 * changes or adds to them, and that a bad file or an unknown name in a scene is refused with a
 * message saying where. A renderer holds the library's own object, so a material changed in place
 * reaches its users. The last test covers the property block, which keeps named floats and colours
 * and needs no scene.
 */
#include <gtest/gtest.h>

#include "engine/scene_io/SceneLoader.h"
#include "tests/render/RenderTest.h"

namespace {

using engine::Color;
using engine::MaterialLibrary;
using render_test::RenderTest;

TEST_F(RenderTest, BuiltInMaterialsAreSharedByName) {
    auto& library = MaterialLibrary::Shared();
    for (const char* name : {"default", "ground", "street", "building", "building_see_through", "character_leader",
                             "character_officer", "car_police", "billboard", "finish_line", "fill_ring", "particle"})
        EXPECT_TRUE(library.Get(name)) << name;
    EXPECT_EQ(library.Get("building"), library.Get("building"));
    EXPECT_EQ(library.Get("fill_ring")->Shader, "fill_ring");
    EXPECT_EQ(library.Get("building_see_through")->Shader, "see_through");
    EXPECT_FALSE(library.Get("no_such_material"));
}

TEST_F(RenderTest, MaterialFilesAddNamesAndChangeBuiltInsInPlace) {
    auto& library = MaterialLibrary::Shared();
    // Taken before the folder is loaded: the checks below read the new colour through this old
    // handle, which works only if the material is changed rather than replaced.
    const auto before = library.Get("street");
    const auto dir = render_test::Scratch("materials");
    render_test::WriteFile(dir / "street.json", R"({"MainColor": [0.5, 0.25, 1, 1]})");
    render_test::WriteFile(dir / "neon.json", R"({"Shader": "unlit", "MainColor": [0, 1, 0, 1], "MainTexture": "poster_star"})");
    // Must be passed over: no material named "notes" appears, and the load raises no error
    // although the text is not JSON.
    render_test::WriteFile(dir / "notes.txt", "not a material");
    library.LoadFolder(dir.string());

    EXPECT_EQ(library.Get("street"), before) << "users of the built-in keep the same object";
    EXPECT_EQ(before->MainColor, (Color{0.5f, 0.25f, 1, 1}));
    EXPECT_EQ(before->Shader, "lit") << "keys a file leaves out keep their built-in value";
    const auto neon = library.Get("neon");
    ASSERT_TRUE(neon);
    EXPECT_EQ(neon->Shader, "unlit");
    EXPECT_EQ(neon->MainTexture, "poster_star");
    EXPECT_FALSE(library.Get("notes"));
}

// text is the whole content of the file, message a part of the error it must raise.
struct BadFile {
    const char* text;
    const char* message;
};

class BadMaterialFileTest : public RenderTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BadMaterialFileTest, IsRefusedNamingFileAndKey) {
    const auto dir = render_test::Scratch("bad_materials");
    render_test::WriteFile(dir / "broken.json", GetParam().text);
    try {
        MaterialLibrary::Shared().LoadFolder(dir.string());
        // Reached only when LoadFolder throws nothing. An exception of another type is not caught
        // here and fails the test as well.
        FAIL() << "no error";
    } catch (const engine::MaterialError& e) {
        EXPECT_NE(std::string(e.what()).find("broken.json"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find(GetParam().message), std::string::npos) << e.what();
    }
}

// In order: a value of the wrong type, a colour of two numbers, an unknown key, an array at the
// top level, and text cut off midway. The last two have no key to blame, so their messages speak
// of the content as a whole.
INSTANTIATE_TEST_SUITE_P(Cases, BadMaterialFileTest,
                         ::testing::Values(BadFile{"{\"Shader\": 3}", "\"Shader\": expected a string"},
                                           BadFile{"{\"MainColor\": [1, 1]}", "\"MainColor\""},
                                           BadFile{"{\"Colour\": [1, 1, 1, 1]}", "\"Colour\": unknown key"},
                                           BadFile{"[1, 2]", "expected an object"},
                                           BadFile{"{\"Shader\": ", "not JSON"}));

TEST_F(RenderTest, ASceneNamesItsMaterialsAndAnUnknownOneIsRefused) {
    const auto dir = render_test::Scratch("scenes");
    render_test::WriteFile(dir / "good.json", R"({"objects": [{"id": 1, "name": "Block", "components": [
        {"type": "MeshRenderer", "fields": {"Mesh": "building", "Material": "building", "Tint": [1, 0.8, 0.8, 1]}}]}]})");
    LoadFile((dir / "good.json").string());
    auto renderer = Scene().Find<engine::MeshRenderer>();
    ASSERT_TRUE(renderer);
    EXPECT_EQ(renderer->SharedMaterial(), MaterialLibrary::Shared().Get("building"));
    EXPECT_EQ(renderer->Mesh, "building");

    render_test::WriteFile(dir / "bad.json", R"({"objects": [{"id": 1, "name": "Block", "components": [
        {"type": "MeshRenderer", "fields": {"Material": "bulding"}}]}]})");
    // The build list holds this one scene, so index 0 is the bad one.
    runtime.SetBuildList({{"bad", (dir / "bad.json").string(), {}}});
    try {
        runtime.LoadSceneNow(0);
        FAIL() << "no error";
    } catch (const engine::SceneError& e) {
        const std::string what = e.what();
        // Both the field and the misspelt name have to appear, so that the mistake can be found in
        // the scene.
        EXPECT_NE(what.find("Material"), std::string::npos) << what;
        EXPECT_NE(what.find("no material named \"bulding\""), std::string::npos) << what;
    }
}

TEST(MaterialPropertyBlock, KeepsFloatsAndColoursApartByName) {
    engine::MaterialPropertyBlock block;
    EXPECT_TRUE(block.IsEmpty());
    EXPECT_EQ(block.GetFloat("_Angle", 7), 7.0f);
    block.SetFloat("_Angle", 0.11f);
    // A second value under the same name replaces the first.
    block.SetFloat("_Angle", 0.22f);
    block.SetColor("_Color", {1, 1, 1, 0});
    EXPECT_EQ(block.GetFloat("_Angle"), 0.22f);
    EXPECT_FALSE(block.HasFloat("_Color"));
    EXPECT_EQ(block.GetColor("_Color"), (Color{1, 1, 1, 0}));
    // "_Angle" is held only as a float, so asking for it as a colour gives the fallback.
    EXPECT_EQ(block.GetColor("_Angle", {0, 0, 0, 1}), (Color{0, 0, 0, 1}));
    block.Clear();
    EXPECT_TRUE(block.IsEmpty());
    EXPECT_FALSE(block.HasColor("_Color"));
}

}  // namespace
