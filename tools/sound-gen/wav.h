// 16-bit PCM WAV files: written by the generator, read back by its tests.
#pragma once
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/sound-gen/synth.h"

namespace sound_gen {

struct WavError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Wav {
  int rate = 0;
  int channels = 0;
  int bitsPerSample = 0;
  std::vector<std::int16_t> samples;  // interleaved when channels > 1
};

// A mono 16-bit file of `samples` (clipped to -1..1) at `rate`.
std::vector<std::uint8_t> EncodeWav(const Samples& samples, int rate);
// Throws WavError naming what is wrong: not RIFF/WAVE, no fmt or data chunk, not PCM,
// a chunk that runs past the end.
Wav DecodeWav(const std::vector<std::uint8_t>& bytes);

void WriteFile(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes);
std::vector<std::uint8_t> ReadFile(const std::filesystem::path& file);

}  // namespace sound_gen
