// Particles: a burst at the start of each cycle and/or a steady rate, emitted from the
// object's position in a cone around its up axis, moving in world space, fading from
// startColor to endColor, drawn as camera-facing squares (one draw call per system).
//
// Plays on enable when playOnAwake is set; Stop() ends emission and lets live particles
// run out; deactivating the object clears them, and activating it again restarts.
#pragma once
#include <cstdint>
#include <random>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class ParticleSystem final : public Behaviour {
 public:
  bool playOnAwake = true;
  bool looping = true;
  float duration = 1;       // seconds of one cycle
  float rateOverTime = 10;  // particles per second while emitting
  int burstCount = 0;       // particles at the start of each cycle
  float startLifetime = 1;  // seconds
  float startSpeed = 2;     // metres per second
  float startSize = 0.2f;   // metres, edge of the square
  Color startColor;
  Color endColor{1, 1, 1, 0};
  float gravityModifier = 0;  // times 9.81 m/s² downward
  float coneAngle = 25;       // degrees around the object's up axis
  int maxParticles = 1000;
  bool lit = false;

  struct Particle {
    Vector3 position;
    Vector3 velocity;
    float age = 0;
    float lifetime = 1;
  };

  void Play();
  void Stop();   // no more emission; live particles finish
  void Clear();  // removes live particles
  void Emit(int count);
  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return playing_ && emitting_; }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }
  Color ColorAt(const Particle& p) const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void Simulate(float dt);
  std::vector<Particle> particles_;
  bool playing_ = false;
  bool emitting_ = false;
  float cycleTime_ = 0;
  float emitDebt_ = 0;
  std::minstd_rand rng_{12345};
};

}  // namespace engine
