/*
 * Checks which material a renderer draws with, how property blocks override it, and which
 * renderers a scene lists. Two mesh renderers start on the same library material, so a change made
 * through one can be looked for on the other. The material tests read results straight after each
 * call, without running a frame.
 */
#include <gtest/gtest.h>

#include "tests/render/RenderTest.h"

namespace {

using engine::Color;
using engine::MaterialLibrary;
using render_test::RenderTest;

class TwoRenderers : public RenderTest {
protected:
    TwoRenderers() {
        LoadCode([this](engine::Scene& scene) {
            a = scene.CreateObject("A").AddComponent<engine::MeshRenderer>();
            b = scene.CreateObject("B").AddComponent<engine::MeshRenderer>();
            a->SetSharedMaterial(MaterialLibrary::Shared().Get("building"));
            b->SetSharedMaterial(MaterialLibrary::Shared().Get("building"));
        });
    }
    engine::Ref<engine::MeshRenderer> a, b;
};

TEST_F(TwoRenderers, ASharedMaterialChangeReachesEveryUser) {
    // Get returns the library's own object, not a copy, so writing through it reaches both
    // renderers at once.
    MaterialLibrary::Shared().Get("building")->MainColor = {0.2f, 0.4f, 0.6f, 1};
    EXPECT_EQ(a->DrawnMaterial().MainColor, (Color{0.2f, 0.4f, 0.6f, 1}));
    EXPECT_EQ(b->DrawnMaterial().MainColor, (Color{0.2f, 0.4f, 0.6f, 1}));
}

TEST_F(TwoRenderers, OwnMaterialIsACopyForThatRendererAlone) {
    // The first call makes the copy and later calls return the same object. DrawnMaterial then
    // prefers it, while SharedMaterial still names the original.
    engine::Material& own = a->OwnMaterial();
    own.MainTexture = "poster_star";
    EXPECT_EQ(&a->OwnMaterial(), &own) << "made once";
    EXPECT_EQ(a->DrawnMaterial().MainTexture, "poster_star");
    EXPECT_EQ(b->DrawnMaterial().MainTexture, "");
    EXPECT_EQ(MaterialLibrary::Shared().Get("building")->MainTexture, "");
    EXPECT_EQ(a->SharedMaterial(), MaterialLibrary::Shared().Get("building"));

    MaterialLibrary::Shared().Get("building")->MainColor = {0, 0, 0, 1};
    EXPECT_EQ(a->DrawnMaterial().MainColor, (Color{1, 1, 1, 1})) << "the copy no longer follows the shared one";

    // Assigning a shared material drops the renderer's own copy, so the reference in own is not
    // used past this point.
    a->SetSharedMaterial(MaterialLibrary::Shared().Get("building_see_through"));
    EXPECT_FALSE(a->HasOwnMaterial());
    EXPECT_EQ(a->DrawnMaterial().Shader, "see_through");
}

TEST_F(TwoRenderers, ARendererWithoutMaterialDrawsTheDefault) {
    a->SetSharedMaterial(nullptr);
    // Addresses are compared: the renderer draws the library's default object itself, not an equal
    // copy.
    EXPECT_EQ(&a->DrawnMaterial(), MaterialLibrary::Shared().Get("default").get());
    // With no shared material set, the own copy still has to be separate from the default, or this
    // red would tint every renderer that falls back to it.
    a->OwnMaterial().MainColor = {1, 0, 0, 1};
    EXPECT_EQ(MaterialLibrary::Shared().Get("default")->MainColor, (Color{1, 1, 1, 1}));
}

TEST_F(TwoRenderers, PropertyBlockIsCopiedInAndOut) {
    engine::MaterialPropertyBlock block;
    a->GetPropertyBlock(block);
    EXPECT_TRUE(block.IsEmpty());
    // Alpha 0 is deliberate test data: a fully transparent colour still counts as an override.
    block.SetColor("_Color", {1, 1, 1, 0});
    a->SetPropertyBlock(block);
    block.SetColor("_Color", {0, 0, 0, 1});  // a later change of the caller's block is not the renderer's
    EXPECT_TRUE(a->HasOverrideColor());
    EXPECT_EQ(a->OverrideColor(), (Color{1, 1, 1, 0}));
    EXPECT_FALSE(b->HasOverrideColor());

    engine::MaterialPropertyBlock read;
    a->GetPropertyBlock(read);
    read.SetFloat("_Angle", 1.1f);
    a->SetPropertyBlock(read);
    EXPECT_EQ(a->Angle(), 1.1f);
    EXPECT_EQ(a->OverrideColor(), (Color{1, 1, 1, 0})) << "read, change one value, write back keeps the rest";
}

TEST_F(TwoRenderers, OnlyActiveEnabledRenderersAreListed) {
    // Asks the scene afresh on each call and treats a null list as empty, so the checks below
    // compare plain pointers in order.
    const auto listed = [this] {
        std::vector<const engine::Renderer*> out;
        if (const auto* list = engine::ActiveRenderers(Scene()))
            for (const auto& r : *list) out.push_back(r.Get());
        return out;
    };
    EXPECT_EQ(listed(), (std::vector<const engine::Renderer*>{a.Get(), b.Get()}));
    // Disabling a component or deactivating its object takes it off the list at once, with no
    // frame in between.
    a->SetEnabled(false);
    EXPECT_EQ(listed(), (std::vector<const engine::Renderer*>{b.Get()}));
    b->Owner().SetActive(false);
    EXPECT_TRUE(listed().empty());
    // Enabled again before it is destroyed, so the empty list below is due to the destruction and
    // not to the disabled flag. One frame runs before the check.
    a->SetEnabled(true);
    Scene().Destroy(a->Owner());
    Frames(1);
    EXPECT_TRUE(listed().empty());
    b->Owner().SetActive(true);
    EXPECT_EQ(listed(), (std::vector<const engine::Renderer*>{b.Get()}));
}

// Needs no scene: the installs in the fixture's constructor have already filled the registry.
TEST_F(RenderTest, RenderComponentsAreRegisteredWithTheirFields) {
    for (const char* name : {"MeshRenderer", "SpriteRenderer", "ParticleEffect", "AnimationController"}) {
        const engine::ClassDesc* desc = runtime.Registry().Find(name);
        ASSERT_TRUE(desc) << name;
        EXPECT_FALSE(desc->Scripted()) << name;
    }
    // Safe to dereference below, as the loop above ends the test if this name is not found.
    const engine::ClassDesc* sprite = runtime.Registry().Find("SpriteRenderer");
    for (const char* field : {"Material", "Tint", "CastShadow", "Sprite", "Size", "Billboard"})
        EXPECT_TRUE(sprite->FindField(field)) << field;
}

}  // namespace
