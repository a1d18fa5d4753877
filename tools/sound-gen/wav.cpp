/*
 * Converts samples to WAV bytes and back in memory, with file access kept in two separate
 * functions. Numbers are put together and taken apart by shifts, lowest byte first as WAV
 * requires, so the result doesn't depend on the machine's byte order. The encoder writes one fixed
 * 44-byte header, while the decoder walks the chunks and so also accepts files with other chunks
 * before the data. Failures detected here are thrown as WavError.
 */
#include "tools/sound-gen/wav.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

namespace sound_gen {

namespace {
void Put(std::vector<std::uint8_t>& out, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void Put(std::vector<std::uint8_t>& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}

// Does no bounds check, nor does Is: the caller must first make sure that the bytes exist.
std::uint32_t Get(const std::vector<std::uint8_t>& in, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v |= static_cast<std::uint32_t>(in[at + i]) << (8 * i);
  return v;
}
bool Is(const std::vector<std::uint8_t>& in, std::size_t at, const char* tag) {
  return std::equal(tag, tag + 4, in.begin() + static_cast<std::ptrdiff_t>(at));
}
}  // namespace

std::vector<std::uint8_t> EncodeWav(const Samples& samples, int rate) {
  const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  std::vector<std::uint8_t> out;
  out.reserve(44 + dataBytes);
  Put(out, "RIFF");
  // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36 plus the data. For 100 samples
  // that is 236.
  Put(out, 36 + dataBytes, 4);
  Put(out, "WAVE");
  Put(out, "fmt ");
  Put(out, 16, 4);
  Put(out, 1, 2);  // PCM
  Put(out, 1, 2);  // mono
  Put(out, static_cast<std::uint32_t>(rate), 4);
  Put(out, static_cast<std::uint32_t>(rate * 2), 4);  // bytes per second
  Put(out, 2, 2);                                     // bytes per frame
  Put(out, 16, 2);
  Put(out, "data");
  Put(out, dataBytes, 4);
  for (float s : samples) {
    // Clamping comes first because 1.2 would scale to 39320 and wrap to a negative 16-bit value,
    // heard as a click. Full scale is 32767 both ways, so -32768 is not written.
    const long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
    Put(out, static_cast<std::uint32_t>(static_cast<std::uint16_t>(static_cast<std::int16_t>(v))), 2);
  }
  return out;
}

Wav DecodeWav(const std::vector<std::uint8_t>& in) {
  if (in.size() < 12 || !Is(in, 0, "RIFF") || !Is(in, 8, "WAVE")) throw WavError("not a RIFF/WAVE file");
  Wav wav;
  bool haveFormat = false;
  for (std::size_t at = 12; at + 8 <= in.size();) {
    const std::uint32_t size = Get(in, at + 4, 4);
    const std::size_t body = at + 8;
    // The loop condition guarantees body <= in.size(), so this subtraction can't wrap, whereas
    // body + size might where size_t is 32 bits.
    if (size > in.size() - body) throw WavError("chunk at byte " + std::to_string(at) + " runs past the end");
    if (Is(in, at, "fmt ")) {
      if (size < 16) throw WavError("fmt chunk too short");
      if (Get(in, body, 2) != 1) throw WavError("not PCM");
      wav.channels = static_cast<int>(Get(in, body + 2, 2));
      wav.rate = static_cast<int>(Get(in, body + 4, 4));
      wav.bitsPerSample = static_cast<int>(Get(in, body + 14, 2));
      if (wav.bitsPerSample != 16) throw WavError("not 16-bit samples");
      haveFormat = true;
    } else if (Is(in, at, "data")) {
      // The samples can't be interpreted until the format has been checked, so the order of the
      // chunks matters.
      if (!haveFormat) throw WavError("data chunk before the fmt chunk");
      wav.samples.resize(size / 2);
      for (std::size_t i = 0; i < wav.samples.size(); ++i)
        wav.samples[i] = static_cast<std::int16_t>(Get(in, body + 2 * i, 2));
      // The first data chunk ends the walk; whatever follows it is not read.
      return wav;
    }
    // Chunks are padded to an even length, and the pad byte is not counted in size: a 5-byte chunk
    // with its body at 20 is followed by one at 26.
    at = body + size + (size & 1);
  }
  throw WavError(haveFormat ? "no data chunk" : "no fmt chunk");
}

void WriteFile(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A failed open leaves the stream in a failed state through the write, so this one test reports
  // both.
  if (!out) throw WavError(file.string() + ": cannot write");
}

std::vector<std::uint8_t> ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw WavError(file.string() + ": cannot open");
  // Stream buffer iterators take raw bytes; istream_iterator would skip those that look like
  // whitespace.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace sound_gen
