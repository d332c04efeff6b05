/*
 * Checks how a particle effect emits, ages, recycles and ends its particles. The fixture builds
 * one effect with a burst of 10, a pool of 16 and a life of about 1 s. Tests adjust its fields,
 * call Play, step time with Frames or Advance, then read Alive, Particles and IsPlaying. Frame
 * counts are chosen against a step of 1/60 s, so 60 frames make one second.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tests/render/RenderTest.h"

namespace {

using render_test::RenderTest;

class EffectTest : public RenderTest {
protected:
    // The base constructor has installed the render module by now, and the lambda leaves the new
    // component in effect for the test bodies.
    EffectTest() {
        LoadCode([this](engine::Scene& scene) {
            effect = scene.CreateObject("Effect").AddComponent<engine::ParticleEffect>();
            effect->Burst = 10;
            effect->Duration = 0.5f;
            effect->Lifetime = 1;
            effect->MaxParticles = 16;
        });
    }
    engine::Ref<engine::ParticleEffect> effect;
};

TEST_F(EffectTest, PlayEmitsAtTheObjectAndEndsWhenTheLastParticleDies) {
    EXPECT_FALSE(effect->IsPlaying());
    effect->GetTransform().SetPosition({4, 1, -2});
    effect->Play();
    EXPECT_TRUE(effect->IsPlaying());
    // No frame has run since Play, so the burst has to come out inside Play itself, at the
    // position set before it.
    ASSERT_EQ(effect->Alive(), 10);
    for (int i = 0; i < effect->Alive(); ++i)
        EXPECT_EQ(effect->Particles()[static_cast<std::size_t>(i)].position, (engine::Vec3{4, 1, -2}));
    Frames(30);  // 0.5 s: emission over, particles of at least 0.8 s still live
    EXPECT_TRUE(effect->IsPlaying());
    EXPECT_EQ(effect->Alive(), 10);
    Frames(45);  // past the longest life, 1.2 s
    EXPECT_EQ(effect->Alive(), 0);
    EXPECT_FALSE(effect->IsPlaying());
}

TEST_F(EffectTest, ParticlesStayWhereTheyWereEmittedWhenTheEffectMoves) {
    effect->Gravity = 0;
    effect->Speed = 0;
    effect->Play();
    effect->GetTransform().SetPosition({10, 0, 0});
    // The second Play adds to the living particles instead of clearing them: 10 + 10 is 4 more
    // than the pool of 16, so the 4 oldest give way and 6 stay at the origin.
    effect->Play();
    int atOrigin = 0, atNew = 0;
    for (int i = 0; i < effect->Alive(); ++i) {
        const engine::Vec3 p = effect->Particles()[static_cast<std::size_t>(i)].position;
        atOrigin += p == engine::Vec3{} ? 1 : 0;
        atNew += p == engine::Vec3{10, 0, 0} ? 1 : 0;
    }
    EXPECT_EQ(effect->Alive(), 16) << "a full pool takes the new particles in place of the oldest";
    EXPECT_EQ(atNew, 10);
    EXPECT_EQ(atOrigin, 6);
}

TEST_F(EffectTest, TheSameSeedGivesTheSameParticlesAndOthersDiffer) {
    // Every run uses a fresh object, so no random state carries over, and calls Advance directly
    // for 10 × 0.05 = 0.5 s. The floats are compared exactly, so the order of the particles counts
    // too.
    const auto run = [this](int seed) {
        engine::SceneObject& o = Scene().CreateObject("Copy");
        auto e = o.AddComponent<engine::ParticleEffect>();
        e->Seed = seed;
        e->Play();
        for (int i = 0; i < 10; ++i) e->Advance(0.05f);
        std::vector<float> out;
        for (int i = 0; i < e->Alive(); ++i) {
            const auto& p = e->Particles()[static_cast<std::size_t>(i)];
            out.insert(out.end(), {p.position.x, p.position.y, p.position.z, p.life});
        }
        return out;
    };
    EXPECT_EQ(run(7), run(7));
    EXPECT_NE(run(7), run(8));
}

TEST_F(EffectTest, ParticlesFlyOnTheSideOfTheirDirection) {
    effect->Direction = {0, 0, -1};
    effect->Spread = 1;
    effect->Gravity = 0;
    effect->Burst = 16;
    effect->Play();
    Frames(1);
    for (int i = 0; i < effect->Alive(); ++i) EXPECT_LE(effect->Particles()[static_cast<std::size_t>(i)].velocity.z, 0.0f);
}

TEST_F(EffectTest, ARateAndALoopKeepEmitting) {
    effect->Burst = 0;
    effect->Rate = 30;
    effect->Loop = true;
    // The fixture's pool of 16 would cap the count well below the 30 expected here.
    effect->MaxParticles = 100;
    effect->Play();
    // One second is twice the Duration of 0.5 s, so without Loop the emission would have stopped
    // halfway.
    Frames(60);
    EXPECT_TRUE(effect->IsPlaying());
    EXPECT_NEAR(effect->Alive(), 30, 2) << "30 a second, each living about a second";
    effect->Stop();
    // 1.5 s outlasts the longest life of 1.2 s, so what was alive at Stop has died.
    Frames(90);
    EXPECT_FALSE(effect->IsPlaying());
}

TEST_F(EffectTest, ScaledTimeDrivesTheParticles) {
    effect->Play();
    engine::Time::SetTimeScale(0);
    // Over 3 s of frames, more than enough to finish the effect if it ran on unscaled time.
    Frames(200);
    EXPECT_TRUE(effect->IsPlaying());
    engine::Time::SetTimeScale(1);
    Frames(80);
    EXPECT_FALSE(effect->IsPlaying());
}

}  // namespace

namespace {

TEST_F(EffectTest, AnEnormousRateFillsThePoolAndNoMore) {
    effect->Burst = 0;
    // At 1/60 s a frame this asks for about 1.7e28 particles, far beyond an int, so the count has
    // to be bounded before it is converted or looped over.
    effect->Rate = 1e30f;
    effect->Loop = true;
    effect->Play();
    Frames(3);
    EXPECT_EQ(effect->Alive(), effect->MaxParticles);
}

}  // namespace
