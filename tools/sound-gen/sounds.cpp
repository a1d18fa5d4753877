/*
 * Synthesises the game's effects, engine sounds and music from oscillators, sweeps, noise and
 * bells. Each sound has a function that fills a Track, either by adding parts at given times and
 * gains or by writing its samples directly, and then hands it to Finish for the end fades and the
 * peak level. Recipes ties each function to a name and a loop flag, and Render runs the function
 * on request. The loop flag is stated in the recipe, in the Track and in the call to Finish, and
 * the three must agree.
 */
#include "tools/sound-gen/sounds.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sound_gen {

namespace {

constexpr double kBeat = 0.5;  // 120 beats a minute
constexpr double kEighth = kBeat / 2;
constexpr int kBars = 4;
// 4 bars of 4 beats at 0.5 s make 8 s, a whole number of bars, so a repeat lands on the beat.
constexpr double kMusicSeconds = kBars * 4 * kBeat;

// NoteFrequency counts semitones from note 69: Midi(69) asks for 0 and Midi(81) for 12, an octave
// higher.
double Midi(int note) { return NoteFrequency(note - 69); }

// The fade comes first so that the peak is set on the faded signal. Loops get no fade, which would
// be heard as a dip at each repeat. As the level is set here, the gains in the functions above all
// fix the balance between parts, not the loudness.
Samples Finish(Track& t, float peak, bool loop) {
  if (!loop) t.FadeEnds(0.004);
  t.Normalise(peak);
  return t.samples();
}

// ---- one-shots --------------------------------------------------------------------------

Samples ButtonClick() {
  Track t(0.06, false);
  t.Add(Sweep(Wave::Sine, 1800, 1100, 0.05, 70), 0.0, 1.0f);
  t.Add(NoiseBurst(0.012, 6000, 300, 11), 0.0, 0.35f);
  return Finish(t, 0.7f, false);
}

Samples ArrowClick() {
  Track t(0.08, false);
  t.Add(Sweep(Wave::Triangle, 600, 1050, 0.07, 45), 0.0, 1.0f);
  return Finish(t, 0.7f, false);
}

Samples QuestChime() {
  Track t(0.9, false);
  t.Add(Bell(Midi(88), 0.8), 0.0, 0.8f);
  // Seven semitones above the first bell, and over by 0.86 s, inside the 0.9 s track.
  t.Add(Bell(Midi(95), 0.75), 0.11, 0.7f);
  return Finish(t, 0.75f, false);
}

Samples HandOver() {
  Track t(0.55, false);
  const Envelope pluck{0.003, 0.12, 0.0, 0.05};
  t.Add(Note(Wave::Triangle, Midi(67), 0.2, pluck), 0.0, 0.6f);
  t.Add(Bell(Midi(79), 0.5), 0.0, 0.6f);
  t.Add(Bell(Midi(86), 0.45), 0.08, 0.55f);
  return Finish(t, 0.7f, false);
}

Samples LevelComplete() {
  Track t(2.0, false);
  const int run[] = {72, 76, 79, 84};
  for (int i = 0; i < 4; ++i) t.Add(Bell(Midi(run[i]), 0.6), 0.12 * i, 0.7f);
  const Envelope pad{0.02, 0.3, 0.5, 0.6};
  // The chord enters at 0.55 s, after the run's last bell has started at 0.36 s, and ends at 1.95
  // s of 2. The triangle notes double it an octave lower.
  for (int n : {84, 88, 91}) {
    t.Add(Bell(Midi(n), 1.4), 0.55, 0.5f);
    t.Add(Note(Wave::Triangle, Midi(n - 12), 1.4, pad), 0.55, 0.25f);
  }
  return Finish(t, 0.8f, false);
}

Samples Coin() {
  Track t(0.35, false);
  const Envelope first{0.002, 0.02, 0.8, 0.01};
  const Envelope second{0.002, 0.25, 0.0, 0.02};
  t.Add(Note(Wave::Square, Midi(83), 0.075, first), 0.0, 0.35f);
  t.Add(Note(Wave::Triangle, Midi(83), 0.075, first), 0.0, 0.6f);
  // Starts at 0.075 s, just as the first note ends, so the pitch jumps five semitones without a
  // gap.
  t.Add(Note(Wave::Square, Midi(88), 0.27, second), 0.075, 0.35f);
  t.Add(Note(Wave::Triangle, Midi(88), 0.27, second), 0.075, 0.6f);
  return Finish(t, 0.7f, false);
}

Samples Crash() {
  Track t(0.8, false);
  t.Add(NoiseBurst(0.75, 2500, 6, 3), 0.0, 1.0f);
  t.Add(NoiseBurst(0.6, 350, 5, 5), 0.0, 1.6f);
  t.Add(Sweep(Wave::Sine, 120, 38, 0.45, 7), 0.0, 0.9f);
  // Loose bits rattling after the hit.
  t.Add(Bell(1830, 0.35), 0.04, 0.12f);
  t.Add(Bell(2710, 0.3), 0.09, 0.09f);
  t.Add(NoiseBurst(0.15, 4000, 20, 9), 0.16, 0.35f);
  return Finish(t, 0.85f, false);
}

Samples BuySuccess() {
  Track t(0.9, false);
  const Envelope pluck{0.003, 0.15, 0.2, 0.1};
  const int up[] = {76, 79, 84};
  for (int i = 0; i < 3; ++i) t.Add(Note(Wave::Triangle, Midi(up[i]), 0.25, pluck), 0.07 * i, 0.6f);
  // 0.21 s is the next step of the run's 0.07 s spacing, so the bells carry on its rhythm.
  t.Add(Bell(Midi(96), 0.6), 0.21, 0.35f);
  t.Add(Bell(Midi(100), 0.55), 0.27, 0.3f);
  return Finish(t, 0.75f, false);
}

Samples BuyFail() {
  Track t(0.5, false);
  const Envelope buzz{0.004, 0.05, 0.7, 0.04};
  t.Add(Note(Wave::Square, Midi(50), 0.15, buzz), 0.0, 0.3f);
  t.Add(Note(Wave::Triangle, Midi(50), 0.15, buzz), 0.0, 0.6f);
  // Four semitones lower, after a gap of 0.02 s that separates the two buzzes.
  t.Add(Note(Wave::Square, Midi(46), 0.3, buzz), 0.17, 0.3f);
  t.Add(Note(Wave::Triangle, Midi(46), 0.3, buzz), 0.17, 0.6f);
  return Finish(t, 0.65f, false);
}

Samples Reward() {
  Track t(1.3, false);
  const int run[] = {72, 76, 79, 84, 88, 91};
  for (int i = 0; i < 6; ++i) t.Add(Bell(Midi(run[i]), 0.7), 0.06 * i, 0.6f);
  t.Add(Bell(Midi(96), 0.9), 0.38, 0.45f);
  t.Add(NoiseBurst(0.5, 7000, 6, 21), 0.36, 0.08f);
  return Finish(t, 0.8f, false);
}

// ---- the engine -------------------------------------------------------------------------

constexpr double kIdleHz = 36;  // firing at idle; whole cycles in the one-second loop

// The engine's voice at fundamental `f`: a few harmonics, each weaker than the last.
double EngineVoice(double phase) {
  // The phase counts cycles, not radians, so adding 1 to it gives the same value. The 0.7 * k
  // offsets keep the harmonics from all starting at zero together.
  static constexpr double kHarmonics[] = {1.0, 0.6, 0.45, 0.3, 0.18, 0.12};
  double v = 0;
  for (int k = 0; k < 6; ++k) v += kHarmonics[k] * std::sin(kTau * (k + 1) * phase + 0.7 * k);
  return v;
}

Samples EngineLoop() {
  // One second, and every frequency a whole number of hertz: the loop repeats exactly.
  Track t(1.0, true);
  Samples& s = t.samples();
  Noise random(7);
  struct Partial {
    double hz, gain, phase;
  };
  std::vector<Partial> rumble;  // a noise-like roar made of whole-hertz partials
  // 108 partials from 150 to 899 Hz, with gains falling from 0.05 to about 0.008. Their random
  // start phases stop them from peaking together at the start of the loop.
  for (int hz = 150; hz <= 900; hz += 7) rumble.push_back({double(hz), 0.05 * (150.0 / hz), kTau * random.Next()});
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double time = static_cast<double>(i) / kRate;
    // Swings the level between 0.78 and 1.22 twelve times a second, once for every three cycles of
    // the 36 Hz voice.
    const double throb = 1 + 0.22 * std::sin(kTau * 12 * time);
    double roar = 0;
    for (const Partial& p : rumble) roar += p.gain * std::sin(kTau * p.hz * time + p.phase);
    s[i] = static_cast<float>(EngineVoice(kIdleHz * time) * throb * 0.5 + roar);
  }
  return Finish(t, 0.6f, true);
}

Samples EngineStart() {
  // The starter turns (0 - 0.45 s), the engine catches and revs (to 0.7 s), then settles
  // toward idle as the loop takes over.
  Track t(1.0, false);
  Samples& s = t.samples();
  Noise random(13);
  // The phases are summed sample by sample, so the pitch can change without a jump in the wave.
  double phase = 0, crankPhase = 0, hiss = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double time = static_cast<double>(i) / kRate;
    double v = 0;
    if (time < 0.5) {
      const double crank = 0.5 + 0.5 * std::sin(kTau * crankPhase);
      crankPhase += 9.0 / kRate;
      // Moves 15 per cent of the way to each new random value, which smooths the noise and takes
      // off its highs.
      hiss += 0.15 * (random.Next() - hiss);
      // Squaring the crank narrows each of its nine pulses a second. The last factor falls from 1
      // to 0 between 0.45 and 0.5 s, while the engine is already sounding from 0.4 s.
      v += (0.5 * Oscillator(Wave::Saw, 90 * time) + 1.4 * hiss) * crank * crank *
           (time < 0.45 ? 1 : (0.5 - time) / 0.05);
    }
    if (time > 0.4) {
      const double x = time - 0.4;
      // Climbs from 30 to 60 Hz in 0.3 s, then drops to idle in 0.25 s: at x = 0.425 it is 60 - 24
      // * 0.5 = 48 Hz. Ending on kIdleHz matches the pitch of the loop that follows.
      const double f = x < 0.3 ? 30 + 100 * x : 60 - (60 - kIdleHz) * std::min(1.0, (x - 0.3) / 0.25);
      phase += f / kRate;
      const double level = std::min(1.0, x / 0.08) * (x < 0.3 ? 1.0 : 0.75);
      v += 0.5 * EngineVoice(phase) * level;
    }
    s[i] = static_cast<float>(v);
  }
  t.FadeEnds(0.05);
  return Finish(t, 0.7f, false);
}

// ---- music ------------------------------------------------------------------------------

void Drums(Track& t) {
  // Even beats get the kick and odd ones the snare. The last argument of the noise bursts differs
  // for each hit: 101 to 115 for snares, 200 to 231 for hats.
  for (int beat = 0; beat < kBars * 4; ++beat) {
    const double at = beat * kBeat;
    if (beat % 2 == 0)
      t.Add(Sweep(Wave::Sine, 150, 45, 0.22, 14), at, 0.9f);  // kick
    else
      t.Add(NoiseBurst(0.16, 3000, 22, 100 + beat), at, 0.5f);  // snare
    for (int half = 0; half < 2; ++half)
      t.Add(NoiseBurst(0.04, 9000, 90, 200 + beat * 2 + half), at + half * kEighth, 0.16f);  // hat
  }
}

Samples MusicGameplay() {
  Track t(kMusicSeconds, true);
  // C, G, A minor, F: root of the bass and the chord voicing of each bar.
  const int bass[kBars] = {36, 43, 45, 41};
  const int chords[kBars][3] = {{60, 64, 67}, {59, 62, 67}, {57, 60, 64}, {57, 60, 65}};
  // One entry for each eighth of the bar; 0 is a rest.
  const int melody[kBars][8] = {{72, 0, 76, 79, 76, 0, 74, 72},
                                {71, 0, 74, 79, 74, 0, 72, 71},
                                {69, 0, 72, 76, 72, 0, 71, 69},
                                {69, 72, 77, 76, 74, 72, 71, 67}};
  const Envelope bassEnv{0.004, 0.08, 0.6, 0.04};
  const Envelope stab{0.003, 0.06, 0.3, 0.05};
  const Envelope lead{0.01, 0.08, 0.55, 0.06};
  for (int bar = 0; bar < kBars; ++bar) {
    const double start = bar * 4 * kBeat;
    for (int e = 0; e < 8; ++e) {
      const double at = start + e * kEighth;
      // Alternates the root with its octave, 36 and 48 in the first bar; 0.22 s in a 0.25 s step
      // leaves a short gap between notes.
      t.Add(Note(Wave::Triangle, Midi(bass[bar] + (e % 2 ? 12 : 0)), 0.22, bassEnv), at, 0.55f);
      if (e % 2 == 1)
        for (int n : chords[bar]) t.Add(Note(Wave::Square, Midi(n), 0.14, stab), at, 0.06f);
      // Without this test a rest would be played as note 0.
      if (melody[bar][e]) {
        t.Add(Note(Wave::Triangle, Midi(melody[bar][e]), 0.23, lead), at, 0.32f);
        t.Add(Note(Wave::Sine, Midi(melody[bar][e] + 12), 0.2, lead), at, 0.08f);
      }
    }
  }
  Drums(t);
  return Finish(t, 0.7f, true);
}

Samples MusicHome() {
  Track t(kMusicSeconds, true);
  // C major 7, A minor 7, F major 7, G: a slow arpeggio over soft pads.
  const int chords[kBars][4] = {{60, 64, 67, 71}, {57, 60, 64, 67}, {53, 57, 60, 64}, {55, 59, 62, 67}};
  const int bass[kBars] = {36, 45, 41, 43};
  // Indexes into the bar's chord: the first bar plays 60, 64, 67, 71, 67, 64, 67, 71, each raised
  // by 12 when used.
  const int pattern[8] = {0, 1, 2, 3, 2, 1, 2, 3};
  const Envelope pad{0.4, 0.5, 0.7, 0.5};
  const Envelope bassEnv{0.05, 0.4, 0.6, 0.3};
  for (int bar = 0; bar < kBars; ++bar) {
    const double start = bar * 4 * kBeat;
    t.Add(Note(Wave::Triangle, Midi(bass[bar]), 4 * kBeat, bassEnv), start, 0.4f);
    // The extra 0.3 s overlaps the next chord. In the last bar the pads run to 8.3 s, past the
    // track's 8 s, so their tail depends on how a looping Track treats it.
    for (int n : chords[bar]) t.Add(Note(Wave::Sine, Midi(n), 4 * kBeat + 0.3, pad), start, 0.09f);
    for (int e = 0; e < 8; ++e) t.Add(Bell(Midi(chords[bar][pattern[e]] + 12), 0.9), start + e * kEighth, 0.22f);
    // A soft tick on the off-beats keeps it moving.
    for (int beat = 0; beat < 4; ++beat)
      t.Add(NoiseBurst(0.03, 8000, 120, 300 + bar * 4 + beat), start + beat * kBeat + kEighth, 0.05f);
  }
  return Finish(t, 0.6f, true);
}

}  // namespace

// Built once, on the first call. The order here is the order in which the files are written, and
// each name becomes a file name, so names must be unique.
const std::vector<Recipe>& Recipes() {
  static const std::vector<Recipe> all = {
      {"button_click", false, ButtonClick},
      {"arrow_click", false, ArrowClick},
      {"quest_chime", false, QuestChime},
      {"hand_over", false, HandOver},
      {"level_complete", false, LevelComplete},
      {"coin", false, Coin},
      {"crash", false, Crash},
      {"buy_success", false, BuySuccess},
      {"buy_fail", false, BuyFail},
      {"reward", false, Reward},
      {"engine_start", false, EngineStart},
      {"engine_loop", true, EngineLoop},
      {"music_gameplay", true, MusicGameplay},
      {"music_home", true, MusicHome},
  };
  return all;
}

// Nothing is cached: each call synthesises the sound again.
Clip Render(const Recipe& recipe) { return {recipe.name, recipe.loop, recipe.make()}; }

}  // namespace sound_gen
