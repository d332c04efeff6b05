#pragma once
// A particle effect: a built-in component that emits short-lived particles from its object's
// position when played. Users move it by setting its object's position, then call Play. Its state
// is advanced in the frame (scaled time) by the render module, the same way in every build, so a
// headless run sees the same IsPlaying as a window does.
//
// Authored fields:
//   Burst          particles emitted at once by Play            Rate         particles a second while emitting
//   Duration       seconds of emission after Play               Loop         emit again and again
//   Lifetime       seconds a particle lives                     Speed        start speed, units a second
//   Direction      the main direction of flight                 Spread       0 straight along Direction, 1 any
//                                                                            direction on its side
//   Gravity        added to the vertical speed each second      StartSize / EndSize   size over a life
//   StartColor / EndColor   colour over a life                  Picture      a picture's name ("" a soft dot)
//   MaxParticles   how many can be alive at once; beyond, new ones replace live ones in turn
//   PlayOnAwake    play when it first activates
//   A scene file is refused, naming the field, when Burst or Rate is below 0 or above kMostParticles
//   (10,000; a burst of two thousand million held the level for good), MaxParticles below 1 or above
//   it, or Duration or Lifetime below 0.
//   Seed           the start of its own random sequence (each Play draws on from there)
//
//   Play / Stop      start emitting (restarting an effect that plays) / stop emitting; live particles finish
//   IsPlaying        emitting, or any particle still alive
//   Advance(dt)      the frame step
//   Particles        the live particles (position, velocity, age, life), for the renderer and tests
//   Alive            how many are live; they are Particles()[0 .. Alive)

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/ClassDesc.h"

namespace engine {

struct Particle {
    Vec3 position;
    Vec3 velocity;
    float age = 0;
    float life = 1;
    float spin = 0;  // a fixed turn of the picture, drawn at emission
};

class ParticleEffect : public Component {
public:
    static const ClassDesc& Desc();
    const ClassDesc& GetDesc() const override { return Desc(); }

    static constexpr int kMostParticles = 10000;

    int Burst = 12;
    float Rate = 0;
    float Duration = 0.2f;
    bool Loop = false;
    float Lifetime = 0.8f;
    float Speed = 3;
    Vec3 Direction{0, 1, 0};
    float Spread = 0.6f;
    float Gravity = -6;
    float StartSize = 0.35f;
    float EndSize = 0.1f;
    Color StartColor{1, 1, 1, 1};
    Color EndColor{1, 1, 1, 0};
    std::string Picture;
    int MaxParticles = 64;
    bool PlayOnAwake = false;
    int Seed = 1;

    void Play();
    void Stop() noexcept { _emitting = false; }
    [[nodiscard]] bool IsPlaying() const noexcept { return _emitting || _alive > 0; }
    void Advance(float deltaTime);

    [[nodiscard]] const std::vector<Particle>& Particles() const noexcept { return _particles; }
    [[nodiscard]] int Alive() const noexcept { return _alive; }

    void OnCreation() override;
    void OnActivation() override;
    void OnDeactivation() override;

private:
    void Emit(int count);
    [[nodiscard]] float Random01() noexcept;  // uniform in [0, 1), from the effect's own sequence

    std::vector<Particle> _particles;
    int _alive = 0;
    int _replace = 0;  // the next live particle a full pool gives up
    bool _emitting = false;
    float _emitTime = 0;
    float _rateCarry = 0;
    std::uint32_t _random = 0;
    bool _seeded = false;
};

}  // namespace engine
