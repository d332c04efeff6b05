// The draw path allocates nothing once its storage has grown: every operator new of this program
// is counted while a test asks for it.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/render/DrawList.h"
#include "tests/render/RenderTest.h"
#include "tests/support/CountedAllocations.h"

namespace {

using render_test::RenderTest;

TEST_F(RenderTest, AWarmDrawListBuildsAFrameWithoutAllocating) {
    LoadCode([](engine::Scene& scene) {
        engine::SceneObject& eye = scene.CreateObject("Camera");
        eye.SetTag("MainCamera");
        eye.GetTransform().SetPosition({0, 10, -10});
        eye.GetTransform().SetRotation(engine::Quat::Euler(40, 0, 0));
        eye.AddComponent<engine::Camera>();
        for (int i = 0; i < 300; ++i) {
            engine::SceneObject& o = scene.CreateObject("Walker");
            o.GetTransform().SetPosition({static_cast<float>(i % 20) - 10, 0, static_cast<float>(i / 20)});
            auto r = o.AddComponent<engine::MeshRenderer>();
            r->Mesh = i % 10 == 0 ? "building" : "character";
            r->CastShadow = true;
            r->SetSharedMaterial(engine::MaterialLibrary::Shared().Get(i % 10 == 0 ? "building_see_through" : "character_follower"));
            auto anim = o.AddComponent<engine::AnimationController>();
            anim->Rules = {"Run=Run"};
            anim->SetBool("Run", true);
        }
        engine::SceneObject& ring = scene.CreateObject("Ring");
        ring.GetTransform().SetPosition({0, 3, 5});
        ring.AddComponent<engine::SpriteRenderer>()->SetSharedMaterial(engine::MaterialLibrary::Shared().Get("fill_ring"));
        auto effect = scene.CreateObject("Effect").AddComponent<engine::ParticleEffect>();
        effect->Loop = true;
        effect->Rate = 20;
        effect->PlayOnAwake = true;
    });
    // The camera is handed over: finding the main camera is the scene's business, not the draw path's.
    const auto camera = Scene().Find<engine::Camera>();
    engine::DrawList list;
    for (int i = 0; i < 3; ++i) {
        Frames(1);
        list.Build(Scene(), camera.Get(), 390, 844);
    }
    ASSERT_GT(list.LastStats().instances, 300);
    std::int64_t before = test_support::AllocationCount();
    for (int i = 0; i < 10; ++i) list.Build(Scene(), camera.Get(), 390, 844);
    EXPECT_EQ(test_support::AllocationCount() - before, 0);

    // The count does see allocations: a cold list grows its storage.
    engine::DrawList cold;
    before = test_support::AllocationCount();
    cold.Build(Scene(), camera.Get(), 390, 844);
    EXPECT_GT(test_support::AllocationCount() - before, 0);
}

}  // namespace
