/*
 * Writes a WAV in one pass, its header sizes computed before any sample; silence is the tone at
 * amplitude 0.
 */
#include "support/wav_file.h"

#include <cstdint>
#include <fstream>
#include <string>

namespace engine::testing {

void WriteSilentWav(const std::filesystem::path& file, float seconds) { WriteToneWav(file, seconds, 0); }

void WriteToneWav(const std::filesystem::path& file, float seconds, float amplitude) {
  const std::uint32_t rate = 22050, samples = static_cast<std::uint32_t>(rate * seconds), bytes = samples * 2;
  std::ofstream out(file, std::ios::binary);
  // Bytes go out in the host's order, so the little-endian format needs a little-endian host.
  auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  // 36 counts the header bytes after this size field: 4 + 24 + 8.
  out.write("RIFF", 4), u32(36 + bytes), out.write("WAVEfmt ", 8);
  u32(16), u16(1), u16(1), u32(rate), u32(rate * 2), u16(2), u16(16);
  out.write("data", 4), u32(bytes);
  // A square wave of 441 Hz (25 samples each way).
  const auto level = static_cast<std::int16_t>(amplitude * 32767);
  for (std::uint32_t i = 0; i < samples; ++i) {
    // Samples 0 to 24 are positive, 25 to 49 negative.
    const std::int16_t v = (i / 25) % 2 ? static_cast<std::int16_t>(-level) : level;
    out.write(reinterpret_cast<const char*>(&v), 2);
  }
}

}  // namespace engine::testing
