/*
 * Simulates particles on the CPU, once per Update. Play starts a cycle and emits its burst;
 * Simulate then moves live particles, removes expired ones and emits new ones, in that order. Two
 * flags carry the state: `emitting_` ends first, and `playing_` stays set until the last particle
 * has died.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace engine {

ENGINE_REFLECT(ParticleSystem) {
  type.Base<Behaviour>();
  type.Field("playOnAwake", &ParticleSystem::playOnAwake)
      .Field("looping", &ParticleSystem::looping)
      .Field("duration", &ParticleSystem::duration)
      .Field("rateOverTime", &ParticleSystem::rateOverTime)
      .Field("burstCount", &ParticleSystem::burstCount)
      .Field("startLifetime", &ParticleSystem::startLifetime)
      .Field("startSpeed", &ParticleSystem::startSpeed)
      .Field("startSize", &ParticleSystem::startSize)
      .Field("startColor", &ParticleSystem::startColor)
      .Field("endColor", &ParticleSystem::endColor)
      .Field("gravityModifier", &ParticleSystem::gravityModifier)
      .Field("coneAngle", &ParticleSystem::coneAngle)
      .Field("maxParticles", &ParticleSystem::maxParticles)
      .Field("lit", &ParticleSystem::lit)
      .Method("Play", &ParticleSystem::Play)
      .Method("Stop", &ParticleSystem::Stop)
      .Method("Clear", &ParticleSystem::Clear);
}

// Live particles are kept, so playing again adds a burst to those still in flight. Later bursts
// come from Simulate when a cycle wraps.
void ParticleSystem::Play() {
  playing_ = emitting_ = true;
  cycleTime_ = 0;
  emitDebt_ = 0;
  Emit(burstCount);
}

void ParticleSystem::Stop() { emitting_ = false; }

void ParticleSystem::Clear() { particles_.clear(); }

// Particles beyond `maxParticles` are dropped, not postponed.
void ParticleSystem::Emit(int count) {
  const Transform& t = transform();
  const Vector3 origin = t.position();
  const Quaternion rot = t.rotation();
  std::uniform_real_distribution<float> unit(0, 1);
  // The angle runs from the axis to the cone's edge: 25 allows a tilt of up to 25 degrees to any
  // side, and 180 covers the whole sphere.
  const float maxTilt = glm::radians(std::clamp(coneAngle, 0.0f, 180.0f));
  for (int i = 0; i < count && static_cast<int>(particles_.size()) < std::max(0, maxParticles); ++i) {
    // Uniform over the cap of the cone around +y.
    const float cosTilt = 1 - unit(rng_) * (1 - std::cos(maxTilt));
    const float sinTilt = std::sqrt(std::max(0.0f, 1 - cosTilt * cosTilt));
    const float spin = unit(rng_) * 6.2831853f;
    const Vector3 dir{sinTilt * std::cos(spin), cosTilt, sinTilt * std::sin(spin)};
    // The lower limit on lifetime keeps ColorAt from dividing by zero.
    particles_.push_back({origin, rot * dir * startSpeed, 0, std::max(startLifetime, 1e-3f)});
  }
}

Color ParticleSystem::ColorAt(const Particle& p) const {
  const float k = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
  return {Lerp(startColor.r, endColor.r, k), Lerp(startColor.g, endColor.g, k), Lerp(startColor.b, endColor.b, k),
          Lerp(startColor.a, endColor.a, k)};
}

void ParticleSystem::OnEnable() {
  if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
  playing_ = emitting_ = false;
  Clear();
}

void ParticleSystem::Update() { Simulate(Time::deltaTime()); }

void ParticleSystem::Simulate(float dt) {
  if (!playing_ || dt <= 0) return;
  const Vector3 gravity{0, -9.81f * gravityModifier, 0};
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
  }
  // Removing the dead before emitting frees their places under `maxParticles` in the same step.
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

  if (emitting_) {
    // A zero duration would make every step zero and the loop below endless.
    const float cycle = std::max(duration, 1e-3f);
    float left = dt;
    // One long frame may span several cycles: with a duration of 1 and dt of 2.5 from a cycle's
    // start, the steps are 1, 1 and 0.5, with a burst after each of the first two.
    while (left > 0 && emitting_) {
      const float step = std::min(left, cycle - cycleTime_);
      emitDebt_ += std::max(0.0f, rateOverTime) * step;
      // The fraction is carried over: at 10 per second and dt = 0.016 the debt grows by 0.16, so
      // the seventh step emits one particle and keeps about 0.12.
      const int n = static_cast<int>(emitDebt_);
      emitDebt_ -= static_cast<float>(n);
      Emit(n);
      cycleTime_ += step;
      left -= step;
      if (cycleTime_ >= cycle) {
        if (looping) {
          cycleTime_ = 0;
          Emit(burstCount);
        } else {
          emitting_ = false;
        }
      }
    }
  }
  if (!emitting_ && particles_.empty()) playing_ = false;
}

}  // namespace engine
