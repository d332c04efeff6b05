/*
 * Builds draw lists from small scenes and checks what comes out. Most tests place something in
 * front of a fixed camera, call Build with a framebuffer size, then read the batches, the
 * see-through list, the shadows or the counters. Changes to the scene show only after the next
 * Build, so a test that alters a renderer builds again before looking. The last two tests need no
 * scene: they check the generated meshes for bounds, unit normals and outward faces.
 */
#include "engine/render/DrawList.h"

#include <gtest/gtest.h>

#include "tests/render/RenderTest.h"

namespace {

using engine::DrawList;
using engine::MeshId;
using engine::SurfaceMode;
using render_test::RenderTest;

constexpr int kWidth = 390, kHeight = 844;

// A camera at the origin looking along +z, and helpers to place renderers in front of it.
class DrawListTest : public RenderTest {
protected:
    DrawListTest() {
        LoadCode([](engine::Scene& scene) {
            engine::SceneObject& eye = scene.CreateObject("Camera");
            eye.SetTag("MainCamera");
            eye.AddComponent<engine::Camera>();
        });
    }
    // Hands back the renderer so that a test can go on to set shadows, a property block or a
    // component on its owner. An unknown material name gets an empty result from the library.
    engine::Ref<engine::MeshRenderer> AddMesh(const char* mesh, const char* material, engine::Vec3 at) {
        engine::SceneObject& o = Scene().CreateObject(mesh);
        o.GetTransform().SetPosition(at);
        auto r = o.AddComponent<engine::MeshRenderer>();
        r->Mesh = mesh;
        r->SetSharedMaterial(engine::MaterialLibrary::Shared().Get(material));
        return r;
    }
    // Passes over batches without instances, so null means that nothing of this mesh is drawn. The
    // pointer leads into the list's own storage: look it up again after each Build.
    const engine::MeshBatch* Batch(MeshId mesh) const {
        for (const auto& b : list.MeshBatches())
            if (b.mesh == mesh && !b.instances.empty()) return &b;
        return nullptr;
    }
    DrawList list;
};

// Uses the plain RenderTest fixture, because DrawListTest would add a camera.
TEST_F(RenderTest, WithoutAMainCameraNothingIsDrawn) {
    LoadCode([](engine::Scene& scene) { scene.CreateObject("Box").AddComponent<engine::MeshRenderer>(); });
    DrawList list;
    list.Build(Scene(), kWidth, kHeight);
    EXPECT_FALSE(list.GetView().valid);
    EXPECT_EQ(list.LastStats().instances, 0);
}

TEST_F(DrawListTest, OneBatchPerMeshWhateverTheColours) {
    // x runs from -4 to 3 and z from 20 to 59, which keeps all forty inside the view; a culled one
    // would spoil the counts below. Even i takes the follower material, odd i the bystander one.
    for (int i = 0; i < 40; ++i) {
        auto r = AddMesh("character", i % 2 ? "character_bystander" : "character_follower", {static_cast<float>(i % 8) - 4, 0, 20.0f + i});
        r->CastShadow = true;
    }
    AddMesh("building", "building", {0, 0, 30});
    AddMesh("building", "building", {5, 0, 30});
    list.Build(Scene(), kWidth, kHeight);
    ASSERT_TRUE(Batch(MeshId::Character));
    EXPECT_EQ(Batch(MeshId::Character)->instances.size(), 40u);
    EXPECT_EQ(Batch(MeshId::Building)->instances.size(), 2u);
    EXPECT_EQ(list.Shadows().size(), 40u);
    EXPECT_EQ(list.LastStats().batches, 3) << "characters, buildings, shadows";
    // The colours travel with the instances: the two materials alternate.
    const auto& chars = Batch(MeshId::Character)->instances;
    // Entries 0 and 1 come from different materials as long as the batch follows the order of
    // creation; only their red is compared.
    EXPECT_NE(chars[0].color[0], chars[1].color[0]);
}

TEST_F(DrawListTest, WhatIsOutsideTheViewIsCulled) {
    AddMesh("box", "default", {0, 0, 10});
    AddMesh("box", "default", {0, 0, -10});     // behind
    AddMesh("box", "default", {300, 0, 10});    // far to the side
    AddMesh("box", "default", {0, 0, 5000});    // past the far clip
    list.Build(Scene(), kWidth, kHeight);
    EXPECT_EQ(list.LastStats().renderers, 4);
    EXPECT_EQ(list.LastStats().culled, 3);
    ASSERT_TRUE(Batch(MeshId::Box));
    EXPECT_EQ(Batch(MeshId::Box)->instances.size(), 1u);
}

TEST_F(DrawListTest, SeeThroughMeshesAreSortedFarToNearWithTheirOverrideAlpha) {
    auto near = AddMesh("building", "building_see_through", {0, 0, 12});
    auto far = AddMesh("building", "building_see_through", {0, 0, 40});
    AddMesh("building", "building", {0, 0, 25});
    engine::MaterialPropertyBlock block;
    // Alpha 0 goes to the near building alone, which lets the alpha tell the two entries apart:
    // the far one comes first with 1, the near one second with 0.
    block.SetColor("_Color", {1, 1, 1, 0});
    near->SetPropertyBlock(block);
    list.Build(Scene(), kWidth, kHeight);
    ASSERT_EQ(list.SeeThrough().size(), 2u);
    EXPECT_GT(list.SeeThrough()[0].distance, list.SeeThrough()[1].distance);
    EXPECT_EQ(list.SeeThrough()[0].instance.color[3], 1.0f) << "the far one has no override";
    EXPECT_EQ(list.SeeThrough()[1].instance.color[3], 0.0f);
    EXPECT_EQ(Batch(MeshId::Building)->instances.size(), 1u) << "the opaque one stays in its batch";

    // The same override on an opaque building changes nothing: only see-through surfaces read "_Color".
    far->SetSharedMaterial(engine::MaterialLibrary::Shared().Get("building"));
    // Now the buildings at 25 and 40 are both opaque, hence two instances, and the override's
    // alpha of 0 must not reach the second. The near one stays see-through.
    far->SetPropertyBlock(block);
    list.Build(Scene(), kWidth, kHeight);
    EXPECT_EQ(Batch(MeshId::Building)->instances.size(), 2u);
    for (const auto& inst : Batch(MeshId::Building)->instances) EXPECT_EQ(inst.color[3], 1.0f);
}

TEST_F(DrawListTest, CharactersCarryTheirControllersPoseAndPhase) {
    auto r = AddMesh("character", "character_leader", {0, 0, 10});
    auto anim = r->Owner().AddComponent<engine::AnimationController>();
    anim->Rules = {"Run=Run"};
    anim->SetBool("Run", true);
    // Twenty frames let the phase move off zero and the blend into the run finish, so params[3]
    // has reached 1.
    Frames(20);
    list.Build(Scene(), kWidth, kHeight);
    const auto& inst = Batch(MeshId::Character)->instances.at(0);
    EXPECT_EQ(inst.params[0], static_cast<float>(engine::Pose::Run));
    EXPECT_FLOAT_EQ(inst.params[1], anim->Phase());
    EXPECT_GT(anim->Phase(), 0.0f);
    EXPECT_EQ(inst.params[3], 1.0f) << "long past the blend";
}

TEST_F(DrawListTest, TheRingFacesTheCameraWithItsAngle) {
    engine::SceneObject& o = Scene().CreateObject("Ring");
    o.GetTransform().SetPosition({0, 2, 10});
    o.GetTransform().SetRotation(engine::Quat::Euler(0, 90, 0));  // ignored: it faces the camera
    auto ring = o.AddComponent<engine::SpriteRenderer>();
    ring->SetSharedMaterial(engine::MaterialLibrary::Shared().Get("fill_ring"));
    ring->Size = {2, 2};
    engine::MaterialPropertyBlock block;
    block.SetFloat("_Angle", 1.32f);
    ring->SetPropertyBlock(block);
    list.Build(Scene(), kWidth, kHeight);
    ASSERT_EQ(list.SpriteBatches().size(), 1u);
    const auto& s = list.SpriteBatches()[0].instances.at(0);
    EXPECT_EQ(s.right[3], static_cast<float>(engine::SpriteMode::Ring));
    EXPECT_FLOAT_EQ(s.up[3], 1.32f);
    // Had the object's own yaw of 90 degrees been used, the right vector would lie along z and
    // right[0] would be near 0. Facing the unturned camera, right is (2, 0, 0) and up is (0, 2,
    // 0), as long as Size asks; their fourth components carry the mode and the angle.
    EXPECT_NEAR(s.right[0], 2.0f, 1e-5f);
    EXPECT_NEAR(s.right[2], 0.0f, 1e-5f);
    EXPECT_NEAR(s.up[1], 2.0f, 1e-5f);
}

TEST_F(DrawListTest, ParticlesAreSpritesOfTheirPicture) {
    engine::SceneObject& o = Scene().CreateObject("Effect");
    o.GetTransform().SetPosition({0, 0, 10});
    auto effect = o.AddComponent<engine::ParticleEffect>();
    effect->Picture = "emoji_heart";
    effect->Burst = 6;
    // No frame runs between Play and Build, so the six particles of the burst have to be there
    // without the scene advancing.
    effect->Play();
    list.Build(Scene(), kWidth, kHeight);
    ASSERT_EQ(list.SpriteBatches().size(), 1u);
    EXPECT_EQ(list.SpriteBatches()[0].texture, engine::TextureLibrary::Shared().Get("emoji_heart"));
    EXPECT_EQ(list.SpriteBatches()[0].instances.size(), 6u);
}

TEST_F(DrawListTest, TheAspectFollowsTheFramebuffer) {
    list.Build(Scene(), 390, 844);
    // In a perspective matrix m[0] is m[5] divided by the aspect, so the quotient gives width over
    // height and the field of view cancels out: about 0.46 for 390 x 844 and 2.16 for 844 x 390.
    const float portrait = list.GetView().projection.m[5] / list.GetView().projection.m[0];
    list.Build(Scene(), 844, 390);
    const float landscape = list.GetView().projection.m[5] / list.GetView().projection.m[0];
    EXPECT_NEAR(portrait, 390.0f / 844.0f, 1e-5f);
    EXPECT_NEAR(landscape, 844.0f / 390.0f, 1e-5f);
}

TEST_F(DrawListTest, AFrameReusesTheStorageOfTheLast) {
    for (int i = 0; i < 100; ++i) AddMesh("character", "character_bystander", {0, 0, 10.0f + i})->CastShadow = true;
    list.Build(Scene(), kWidth, kHeight);
    // Equal addresses show that the vectors kept their memory. The second build holds the same 100
    // characters and shadows, so it needs no more room than the first one took.
    const auto* instances = Batch(MeshId::Character)->instances.data();
    const auto* shadows = list.Shadows().data();
    Frames(1);
    list.Build(Scene(), kWidth, kHeight);
    EXPECT_EQ(Batch(MeshId::Character)->instances.data(), instances);
    EXPECT_EQ(list.Shadows().data(), shadows);
}

TEST(Meshes, EveryNamedMeshIsBuiltAndBounded) {
    for (int i = 0; i < engine::kMeshCount; ++i) {
        const auto id = static_cast<MeshId>(i);
        EXPECT_EQ(engine::FindMesh(engine::MeshName(id)), id);
        const engine::MeshData mesh = engine::BuildMesh(id);
        ASSERT_FALSE(mesh.vertices.empty()) << engine::MeshName(id);
        EXPECT_EQ(mesh.vertices.size() % 3, 0u);
        for (const auto& v : mesh.vertices) {
            const engine::Vec3 p{v.position[0], v.position[1], v.position[2]};
            ASSERT_LE(engine::Distance(p, mesh.center), mesh.radius + 1e-4f) << engine::MeshName(id);
            const engine::Vec3 n{v.normal[0], v.normal[1], v.normal[2]};
            ASSERT_NEAR(n.Length(), 1.0f, 1e-3f) << engine::MeshName(id) << " has a degenerate triangle";
        }
    }
    EXPECT_FALSE(engine::FindMesh("cube"));
}

TEST(Meshes, ClosedMeshesFaceOutward) {
    // Each triangle's normal points away from the centre for these convex shapes.
    for (MeshId id : {MeshId::Box, MeshId::RoundedBox, MeshId::Cylinder, MeshId::Sphere}) {
        const engine::MeshData mesh = engine::BuildMesh(id);
        for (std::size_t i = 0; i < mesh.vertices.size(); i += 3) {
            engine::Vec3 c{};
            for (std::size_t k = 0; k < 3; ++k)
                c += engine::Vec3{mesh.vertices[i + k].position[0], mesh.vertices[i + k].position[1], mesh.vertices[i + k].position[2]};
            // c is the middle of the triangle, seen from the origin. With the origin inside a
            // convex shape, an outward normal gives a positive product and a flipped one a
            // negative product; a face through the origin would give 0 and fail too. For a box's
            // +x face, n is (1, 0, 0) and the product is c.x.
            c = c / 3.0f;
            const engine::Vec3 n{mesh.vertices[i].normal[0], mesh.vertices[i].normal[1], mesh.vertices[i].normal[2]};
            ASSERT_GT(engine::Dot(n, c), 0.0f) << engine::MeshName(id) << " triangle " << i / 3;
        }
    }
}

}  // namespace
