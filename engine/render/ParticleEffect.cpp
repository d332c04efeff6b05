/*
 * Runs a particle emitter on a fixed pool whose live particles fill the front, [0, _alive). Play
 * seeds the random sequence once, sizes the pool, restarts the emission clock and emits the burst.
 * Advance then ages, moves and removes particles before it emits new ones by rate or loop. Both go
 * through Emit, which draws from the effect's own sequence, so equal seeds, settings and time
 * steps repeat the same effect.
 */
#include "engine/render/ParticleEffect.h"

#include <algorithm>

#include "engine/anim/SceneRoster.h"
#include "engine/core/Transform.h"

namespace engine {

const ClassDesc& ParticleEffect::Desc() {
    static const ClassDesc desc = ClassDesc::Of<ParticleEffect, Component>("ParticleEffect")
                                      .Builtin()
                                      .Field("Burst", &ParticleEffect::Burst)
                                      .Field("Rate", &ParticleEffect::Rate)
                                      .Field("Duration", &ParticleEffect::Duration)
                                      .Field("Loop", &ParticleEffect::Loop)
                                      .Field("Lifetime", &ParticleEffect::Lifetime)
                                      .Field("Speed", &ParticleEffect::Speed)
                                      .Field("Direction", &ParticleEffect::Direction)
                                      .Field("Spread", &ParticleEffect::Spread)
                                      .Field("Gravity", &ParticleEffect::Gravity)
                                      .Field("StartSize", &ParticleEffect::StartSize)
                                      .Field("EndSize", &ParticleEffect::EndSize)
                                      .Field("StartColor", &ParticleEffect::StartColor)
                                      .Field("EndColor", &ParticleEffect::EndColor)
                                      .Field("Picture", &ParticleEffect::Picture)
                                      .Field("MaxParticles", &ParticleEffect::MaxParticles)
                                      .Field("PlayOnAwake", &ParticleEffect::PlayOnAwake)
                                      .Field("Seed", &ParticleEffect::Seed)
                                      .Check([](const ParticleEffect& e, RuleCheck& check) {
                                          // The conditions state what is allowed, so a NaN in
                                          // Rate, Duration or Lifetime fails them too.
                                          const std::string most = std::to_string(ParticleEffect::kMostParticles);
                                          check.Require(e.Burst >= 0 && e.Burst <= kMostParticles, "Burst",
                                                        "must be from 0 to " + most);
                                          check.Require(e.MaxParticles >= 1 && e.MaxParticles <= kMostParticles,
                                                        "MaxParticles", "must be from 1 to " + most);
                                          check.Require(e.Rate >= 0 && e.Rate <= kMostParticles, "Rate",
                                                        "must be from 0 to " + most + " a second");
                                          check.Require(e.Duration >= 0, "Duration", "must not be negative");
                                          check.Require(e.Lifetime >= 0, "Lifetime", "must not be negative");
                                      });
    return desc;
}

// The state must not be 0, because shifts and xors would keep it there for good; Play sees to that
// before the first Emit.
float ParticleEffect::Random01() noexcept {
    // xorshift32: the same sequence in every build; 24 bits make an exact float in [0, 1).
    _random ^= _random << 13;
    _random ^= _random >> 17;
    _random ^= _random << 5;
    return static_cast<float>(_random >> 8) * (1.0f / 16777216.0f);
}

void ParticleEffect::OnCreation() {
    if (PlayOnAwake) Play();
}

// AdvanceParticles finds effects through this roster. An effect that has left it keeps its
// particles, but they stand still until it joins again.
void ParticleEffect::OnActivation() { SceneRoster<ParticleEffect>::Join(*this); }
void ParticleEffect::OnDeactivation() { SceneRoster<ParticleEffect>::Leave(*this); }

void ParticleEffect::Play() {
    if (!_seeded) {
        // The product wraps modulo 2^32. The multiplier is odd, so exactly one start value maps to
        // 0, and the next line replaces it. Once seeded, a changed Seed has no effect.
        _random = static_cast<std::uint32_t>(Seed) * 2654435761u + 1u;
        if (_random == 0) _random = 1;
        _seeded = true;
    }
    // MaxParticles is read only here, so a change waits for the next Play. A negative value counts
    // as 0, an empty pool in which Emit does nothing.
    const std::size_t capacity = static_cast<std::size_t>(std::max(MaxParticles, 0));
    if (_particles.size() != capacity) {
        _particles.resize(capacity);
        _alive = std::min(_alive, static_cast<int>(capacity));
    }
    _emitting = true;
    _emitTime = 0;
    _rateCarry = 0;
    Emit(Burst);
}

void ParticleEffect::Emit(int count) {
    if (count <= 0 || _particles.empty()) return;
    const Vec3 origin = GetTransform().Position();
    const Vec3 main = Direction.Normalized();
    for (int i = 0; i < count; ++i) {
        // A full pool gives up its live particles in turn for new ones.
        int slot = _alive;
        if (slot >= static_cast<int>(_particles.size())) {
            slot = _replace;
            // The pool is full and not empty here, so _alive is at least 1 and the modulo is
            // valid.
            _replace = (_replace + 1) % _alive;
        } else {
            ++_alive;
        }
        // A direction in the unit ball by rejection, bent toward the main direction by Spread.
        Vec3 d;
        // Rejecting points outside the ball keeps the cube's corners from being favoured. About
        // 52% of draws pass, so eight misses in a row happen roughly once in 380 times; the last
        // draw is then used as it is.
        for (int tries = 0; tries < 8; ++tries) {
            d = {Random01() * 2 - 1, Random01() * 2 - 1, Random01() * 2 - 1};
            if (d.SqrLength() <= 1 && d.SqrLength() > 1e-4f) break;
        }
        d = d.Normalized();
        // Mirrors a backward direction to the front: with main (0, 1, 0), (0.6, -0.8, 0) becomes
        // (0.6, 0.8, 0).
        if (Dot(d, main) < 0) d = d - main * (2 * Dot(d, main));
        const Vec3 dir = (main * (1 - Spread) + d * Spread).Normalized();
        Particle& p = _particles[static_cast<std::size_t>(slot)];
        // Each draw moves the sequence on, so reordering these lines changes what a given Seed
        // produces. Speed varies from 0.75 to 1.25 times, life from 0.8 to 1.2 times.
        const float speedJitter = 0.75f + 0.5f * Random01();
        p.position = origin;
        p.velocity = (dir.SqrLength() > 0 ? dir : main) * (Speed * speedJitter);
        p.age = 0;
        p.life = Lifetime * (0.8f + 0.4f * Random01());
        p.spin = Random01() * 2 - 1;
    }
}

void ParticleEffect::Advance(float deltaTime) {
    for (int i = 0; i < _alive;) {
        Particle& p = _particles[static_cast<std::size_t>(i)];
        p.age += deltaTime;
        if (p.age >= p.life) {
            // The last live particle fills the hole. i stays put, because that particle has not
            // been aged in this step yet.
            p = _particles[static_cast<std::size_t>(_alive - 1)];
            --_alive;
            continue;
        }
        p.velocity.y += Gravity * deltaTime;
        p.position += p.velocity * deltaTime;
        ++i;
    }
    // Emission comes after the movement, so new particles stay at the origin until the next step.
    if (!_emitting) return;
    _emitTime += deltaTime;
    if (Rate > 0) {
        // More than a full pool at once is a full pool: the count never leaves int's range.
        _rateCarry = std::min(_rateCarry + Rate * deltaTime, static_cast<float>(_particles.size()) + 1);
        // Emits whole particles and carries the fraction over. At Rate 20 and steps of 0.016 s,
        // 0.32 is added each time; the fourth step reaches 1.28, emits one and keeps 0.28.
        const int n = static_cast<int>(_rateCarry);
        _rateCarry -= static_cast<float>(n);
        Emit(n);
    }
    if (_emitTime >= Duration) {
        if (Loop) {
            // Time beyond Duration is dropped, so a long step gives one burst, not several.
            _emitTime = 0;
            Emit(Burst);
        } else {
            _emitting = false;
        }
    }
}

}  // namespace engine
