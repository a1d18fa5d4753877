// A small synthesiser: oscillators, envelopes, noise and a mixing buffer that can wrap
// around, so that a loop's last note rings on into its first samples and the loop joins
// without a click. Samples are floats in -1..1, mono, at kRate.
#pragma once
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <vector>

namespace sound_gen {

// A full turn in radians.
inline constexpr double kTau = 2 * std::numbers::pi;

inline constexpr int kRate = 22050;

using Samples = std::vector<float>;

enum class Wave { Sine, Triangle, Square, Saw };

// Attack, decay to the sustain level, and release at the end, in seconds.
struct Envelope {
  double attack = 0.005;
  double decay = 0.1;
  double sustain = 0.6;
  double release = 0.05;
};

// The value of one cycle of `wave` at `phase` (in cycles; only the fraction counts).
float Oscillator(Wave wave, double phase);
// The frequency of a note counted in semitones from A4 (440 Hz).
double NoteFrequency(int semitonesFromA4);
std::size_t ToSamples(double seconds);

// A note of `seconds` (release included) shaped by `env`.
Samples Note(Wave wave, double frequency, double seconds, const Envelope& env);
// A struck bell: a few inharmonic partials, each fading away exponentially.
Samples Bell(double frequency, double seconds);
// A tone sliding from one frequency to another, fading exponentially at `decayPerSecond`.
Samples Sweep(Wave wave, double from, double to, double seconds, double decayPerSecond);

// Repeatable white noise.
class Noise {
 public:
  explicit Noise(std::uint32_t seed) : state_(seed ? seed : 1) {}
  float Next();

 private:
  std::uint32_t state_;
};
// Noise through a one-pole low-pass (`cutoff` Hz), fading exponentially.
Samples NoiseBurst(double seconds, double cutoff, double decayPerSecond, std::uint32_t seed);

// A buffer that sounds are mixed into. A looping track wraps what runs past its end
// round to its start.
class Track {
 public:
  Track(double seconds, bool loop) : samples_(ToSamples(seconds)), loop_(loop) {}
  void Add(const Samples& sound, double atSeconds, float gain);
  void Add(const Samples& sound, std::size_t at, float gain);
  // Scales the whole track so that its loudest sample is `peak`.
  void Normalise(float peak);
  // Fades the first and last `seconds` so that a one-shot starts and ends in silence.
  void FadeEnds(double seconds);
  const Samples& samples() const { return samples_; }
  Samples& samples() { return samples_; }

 private:
  Samples samples_;
  bool loop_;
};

}  // namespace sound_gen
