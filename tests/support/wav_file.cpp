/*
 * Writes a 44-byte PCM header and then zero samples; numbers are copied straight from memory,
 * which relies on a little-endian host.
 */
#include "support/wav_file.h"

#include <cstdint>
#include <fstream>
#include <string>

namespace engine::testing {

void WriteSilentWav(const std::filesystem::path& file, float seconds) {
  // For 0.1 seconds: 2205 samples, 4410 data bytes and a RIFF size of 4446.
  const std::uint32_t rate = 22050, samples = static_cast<std::uint32_t>(rate * seconds), bytes = samples * 2;
  std::ofstream out(file, std::ios::binary);
  auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4), u32(36 + bytes), out.write("WAVEfmt ", 8);
  u32(16), u16(1), u16(1), u32(rate), u32(rate * 2), u16(2), u16(16);
  out.write("data", 4), u32(bytes);
  out.write(std::string(bytes, '\0').data(), bytes);
}

}  // namespace engine::testing
