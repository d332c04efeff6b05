// The draw path allocates nothing once its storage has grown: every operator new of this program
// is counted while a test asks for it.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/render/DrawList.h"
#include "tests/render/RenderTest.h"

namespace {
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};
}  // namespace

void* operator new(std::size_t size) {
    if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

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
    g_allocations = 0;
    g_counting = true;
    for (int i = 0; i < 10; ++i) list.Build(Scene(), camera.Get(), 390, 844);
    g_counting = false;
    EXPECT_EQ(g_allocations.load(), 0);

    // The count does see allocations: a cold list grows its storage.
    engine::DrawList cold;
    g_allocations = 0;
    g_counting = true;
    cold.Build(Scene(), camera.Get(), 390, 844);
    g_counting = false;
    EXPECT_GT(g_allocations.load(), 0);
}

}  // namespace
