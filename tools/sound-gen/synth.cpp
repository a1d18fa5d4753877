/*
 * Computes sounds sample by sample and mixes them. Each generator sizes its buffer with ToSamples,
 * then works out sample i from the time i / kRate, shaping it so that it fades rather than stops
 * dead. Track adds such buffers together at chosen places without limiting the sum, so Normalise
 * belongs after the last Add. The random source is seeded by the caller, so equal arguments give
 * equal noise.
 */
#include "tools/sound-gen/synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sound_gen {

namespace {

double EnvelopeAt(const Envelope& e, double t, double length) {
  const double releaseStart = std::max(0.0, length - e.release);
  double level;
  if (t < e.attack)
    level = t / e.attack;
  else if (t < e.attack + e.decay)
    level = 1 - (1 - e.sustain) * (t - e.attack) / e.decay;
  else
    level = e.sustain;
  // Multiplying the level reached so far lets a note that ends during its attack or decay fade
  // without a jump.
  if (t >= releaseStart && e.release > 0) level *= std::max(0.0, (length - t) / e.release);
  return level;
}
}  // namespace

float Oscillator(Wave wave, double phase) {
  // floor, unlike a cast, also brings negative phases into 0..1: -0.25 becomes 0.75.
  const double p = phase - std::floor(phase);
  switch (wave) {
    case Wave::Sine: return static_cast<float>(std::sin(kTau * p));
    case Wave::Triangle: return static_cast<float>(p < 0.5 ? 4 * p - 1 : 3 - 4 * p);
    case Wave::Square: return p < 0.5 ? 1.0f : -1.0f;
    case Wave::Saw: return static_cast<float>(2 * p - 1);
  }
  return 0;
}

double NoteFrequency(int semitones) { return 440.0 * std::pow(2.0, semitones / 12.0); }

std::size_t ToSamples(double seconds) { return static_cast<std::size_t>(std::lround(seconds * kRate)); }

Samples Note(Wave wave, double frequency, double seconds, const Envelope& env) {
  Samples out(ToSamples(seconds));
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    out[i] = Oscillator(wave, frequency * t) * static_cast<float>(EnvelopeAt(env, t, seconds));
  }
  return out;
}

Samples Bell(double frequency, double seconds) {
  // Partials of a small bell: ratio, loudness, how fast each dies away.
  static constexpr struct {
    // The gains add up to 1.82, which is why the sum is divided by 1.8 below.
    double ratio, gain, decay;
  } kPartials[] = {{1.0, 1.0, 3.0}, {2.0, 0.45, 5.0}, {2.76, 0.25, 7.0}, {5.4, 0.12, 11.0}};
  Samples out(ToSamples(seconds));
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    double v = 0;
    for (const auto& p : kPartials) v += p.gain * std::sin(kTau * frequency * p.ratio * t) * std::exp(-p.decay * t);
    // A 2 ms rise, about 44 samples, softens the strike; the tail takes the remaining ring down
    // over the last 20 ms.
    const double attack = std::min(1.0, t / 0.002);
    const double tail = std::min(1.0, (seconds - t) / 0.02);
    out[i] = static_cast<float>(v * attack * tail / 1.8);
  }
  return out;
}

Samples Sweep(Wave wave, double from, double to, double seconds, double decayPerSecond) {
  Samples out(ToSamples(seconds));
  double phase = 0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double f = from + (to - from) * (t / seconds);
    const double attack = std::min(1.0, t / 0.002);
    const double tail = std::min(1.0, (seconds - t) / 0.01);
    out[i] = Oscillator(wave, phase) * static_cast<float>(std::exp(-decayPerSecond * t) * attack * tail);
    // The phase is accumulated because f changes: using f * t for a sweep from 400 to 800 Hz would
    // end up sounding at 1200 Hz.
    phase += f / kRate;
  }
  return out;
}

// The state must not be zero, which xorshift would never leave; the constructor turns a zero seed
// into 1.
float Noise::Next() {
  // xorshift32: the same noise on every machine.
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  return static_cast<float>(state_ / 4294967295.0 * 2 - 1);
}

Samples NoiseBurst(double seconds, double cutoff, double decayPerSecond, std::uint32_t seed) {
  Noise noise(seed);
  Samples out(ToSamples(seconds));
  // The share of the gap to the new noise value that y closes per sample: about 0.25 at a 1000 Hz
  // cutoff. A lower cutoff gives a smaller share and a duller sound.
  const double a = 1 - std::exp(-kTau * cutoff / kRate);
  double y = 0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    y += a * (noise.Next() - y);
    const double tail = std::min(1.0, (seconds - t) / 0.01);
    out[i] = static_cast<float>(y * std::exp(-decayPerSecond * t) * tail);
  }
  return out;
}

void Track::Add(const Samples& sound, double atSeconds, float gain) { Add(sound, ToSamples(atSeconds), gain); }

void Track::Add(const Samples& sound, std::size_t at, float gain) {
  const std::size_t n = samples_.size();
  // Guards the modulo below, which would divide by zero on an empty track.
  if (n == 0) return;
  for (std::size_t i = 0; i < sound.size(); ++i) {
    std::size_t j = at + i;
    // In a loop of 100 samples, a sound added at 90 puts its sample 15 at 105 % 100 = 5; a
    // one-shot drops it.
    if (j >= n) {
      if (!loop_) break;
      j %= n;
    }
    samples_[j] += sound[i] * gain;
  }
}

void Track::Normalise(float peak) {
  float loudest = 0;
  for (float s : samples_) loudest = std::max(loudest, std::abs(s));
  // A silent track has nothing to scale, and dividing by its peak would give NaN.
  if (loudest <= 0) return;
  for (float& s : samples_) s *= peak / loudest;
}

void Track::FadeEnds(double seconds) {
  // Capped at half the track so that the two fades don't overlap.
  const std::size_t n = std::min(ToSamples(seconds), samples_.size() / 2);
  for (std::size_t i = 0; i < n; ++i) {
    const float g = static_cast<float>(i) / static_cast<float>(n);
    samples_[i] *= g;
    samples_[samples_.size() - 1 - i] *= g;
  }
}

}  // namespace sound_gen
