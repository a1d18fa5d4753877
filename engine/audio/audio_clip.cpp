#include "engine/audio/audio_clip.h"

#include <SDL_mixer.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <list>
#include <map>

#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/core/scene_file.h"

namespace engine {
namespace {

std::string Lower(std::string s) {
  // The parameter is unsigned char because tolower is undefined for negative char values.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return s;
}

// Checks the file's header against its kind, so that a wrong or damaged file gets an
// error that says so rather than the decoder's guess.
void CheckHeader(const std::filesystem::path& file, const std::string& shown) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw AudioError("audio clip '" + shown + "': cannot open the file");
  char head[12] = {};
  in.read(head, sizeof head);
  const auto got = in.gcount();
  const std::string ext = Lower(file.extension().string());
  if (ext == ".wav") {
    // Bytes 4 to 7 hold the RIFF size, which varies by file, so only the tags on either side are
    // compared.
    if (got < 12 || std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WAVE", 4) != 0)
      throw AudioError("audio clip '" + shown + "': not a WAV file (no RIFF/WAVE header)");
  } else if (ext == ".ogg") {
    if (got < 4 || std::memcmp(head, "OggS", 4) != 0)
      throw AudioError("audio clip '" + shown + "': not an OGG file (no OggS header)");
  } else {
    throw AudioError("audio clip '" + shown + "': unsupported format '" + file.extension().string() +
                     "' (expected .wav or .ogg)");
  }
}

std::uint32_t Le(const unsigned char* p, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

// A WAV file's length in seconds from its chunks up to the samples: the format chunk
// must be whole and describe a sound, and a data chunk must follow it. A data chunk
// longer than the file is taken as far as the file goes, as the decoder does.
float WavSeconds(const std::filesystem::path& file, const std::string& shown) {
  auto fail = [&](const std::string& why) { throw AudioError("audio clip '" + shown + "': cannot decode: " + why); };
  std::error_code ec;
  const std::uint64_t size = std::filesystem::file_size(file, ec);
  std::ifstream in(file, std::ios::binary);
  if (ec || !in) throw AudioError("audio clip '" + shown + "': cannot open the file");
  std::uint64_t at = 12;  // past RIFF, its size and WAVE
  std::uint32_t rate = 0, byteRate = 0, format = 0, blockAlign = 0;
  for (int chunk = 0; chunk < 1024; ++chunk) {
    unsigned char head[8];
    in.seekg(std::streamoff(at));
    if (!in.read(reinterpret_cast<char*>(head), sizeof head)) fail(rate ? "no data chunk" : "no format chunk");
    const std::uint64_t length = Le(head + 4, 4);
    at += 8;
    if (std::memcmp(head, "fmt ", 4) == 0) {
      unsigned char f[16];
      if (length < sizeof f || at + length > size || !in.read(reinterpret_cast<char*>(f), sizeof f))
        fail("the format chunk is cut short");
      format = Le(f, 2);
      const std::uint32_t channels = Le(f + 2, 2);
      rate = Le(f + 4, 4);
      byteRate = Le(f + 8, 4);
      blockAlign = Le(f + 12, 2);
      if (channels == 0 || rate == 0 || blockAlign == 0) fail("the format chunk describes no sound");
    } else if (std::memcmp(head, "data", 4) == 0) {
      if (!rate) fail("the data chunk comes before the format chunk");
      const std::uint64_t bytes = std::min(length, size > at ? size - at : 0);
      const bool plain = format == 1 || format == 3 || format == 0xFFFE;  // integer, float, extensible
      if (plain || byteRate == 0) return float(double(bytes / blockAlign) / rate);
      return float(double(bytes) / byteRate);
    }
    at += length + (length & 1);  // chunks are padded to even lengths
  }
  fail("too many chunks before the samples");
  return 0;
}

// Decodes a whole file, or its bytes read already, into the output's format; null with
// the decoder's message.
std::shared_ptr<void> Decode(SDL_RWops* stream, std::string& error) {
  if (!stream) {
    error = std::string("cannot open the file: ") + SDL_GetError();
    return nullptr;
  }
  // The stream is closed here rather than by the decoder, which leaks it on some
  // damaged files.
  Mix_Chunk* chunk = Mix_LoadWAV_RW(stream, 0);
  SDL_RWclose(stream);
  if (!chunk) {
    error = std::string("cannot decode: ") + Mix_GetError();
    return nullptr;
  }
  return std::shared_ptr<void>(chunk, [](void* c) { Mix_FreeChunk(static_cast<Mix_Chunk*>(c)); });
}
std::shared_ptr<void> DecodeFile(const std::filesystem::path& file, std::string& error) {
  return Decode(SDL_RWFromFile(file.string().c_str(), "rb"), error);
}

// Decoded samples by file with the bytes they came from, the most recently used first,
// kept while they fit the budget (the shipped sounds take about 6 MB so). A file whose
// bytes changed since is decoded again.
struct KeptSamples {
  std::string file, bytes;
  std::shared_ptr<void> chunk;
};
constexpr std::size_t kKeptBytes = 16 << 20;
std::list<KeptSamples>& kept() {
  // Never destroyed: freeing chunks at exit could come after the output is gone.
  static auto* k = new std::list<KeptSamples>;
  return *k;
}

std::shared_ptr<void> DecodeKept(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in && !in.eof()) {
    error = "cannot read the file";
    return nullptr;
  }
  if (bytes.size() > std::size_t(std::numeric_limits<int>::max())) {
    error = "the file is too large";
    return nullptr;
  }
  const std::string key = file.lexically_normal().string();
  auto& k = kept();
  for (auto it = k.begin(); it != k.end(); ++it) {
    if (it->file != key) continue;
    if (it->bytes == bytes) {
      k.splice(k.begin(), k, it);
      return it->chunk;
    }
    k.erase(it);
    break;
  }
  std::shared_ptr<void> chunk = Decode(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), error);
  if (!chunk) return nullptr;
  k.push_front({key, std::move(bytes), chunk});
  std::size_t used = 0;
  for (auto it = k.begin(); it != k.end();) {
    used += static_cast<Mix_Chunk*>(it->chunk.get())->alen + it->bytes.size();
    it = used > kKeptBytes && it != k.begin() ? k.erase(it) : std::next(it);
  }
  return chunk;
}

// Weak pointers let a clip die with its last user; its entry then no longer locks, and the next
// Load decodes the file again.
std::map<std::string, std::weak_ptr<AudioClip>>& cache() {
  static std::map<std::string, std::weak_ptr<AudioClip>> c;
  return c;
}

}  // namespace

AudioClipPtr AudioClip::Load(const std::filesystem::path& path) {
  const std::filesystem::path file = path.is_absolute() ? path : Assets::root() / path;
  const std::string shown = path.string();
  const std::string key = file.lexically_normal().string();
  if (auto hit = cache()[key].lock()) return hit;

  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec))
    throw AudioError("audio clip '" + shown + "': file not found (" + file.string() + ")");
  CheckHeader(file, shown);
  Audio::EnsureOpen();
  auto clip = std::shared_ptr<AudioClip>(new AudioClip());
  clip->path_ = path;
  clip->file_ = file;
  clip->name_ = path.stem().string();
  if (Lower(file.extension().string()) == ".wav") {
    clip->length_ = WavSeconds(file, shown);
  } else {
    // An OGG file's length is only known by decoding it: done now, so a damaged one is
    // refused here.
    std::string error;
    std::shared_ptr<void> decoded = DecodeFile(file, error);
    if (!decoded) throw AudioError("audio clip '" + shown + "': " + error);
    const Mix_Chunk* chunk = static_cast<const Mix_Chunk*>(decoded.get());
    int freq = 0, channels = 0;
    Uint16 format = 0;
    if (Mix_QuerySpec(&freq, &format, &channels) && freq > 0 && channels > 0)
      clip->length_ = float(chunk->alen) / float(freq * channels * (SDL_AUDIO_BITSIZE(format) / 8));
    clip->Keep(std::move(decoded));
  }
  cache()[key] = clip;
  return clip;
}

void AudioClip::Keep(std::shared_ptr<void> decoded) const {
  auto* chunk = static_cast<Mix_Chunk*>(decoded.get());
  decodeTried_ = true;
  held_ = std::move(decoded);
  chunk_ = chunk;
  int freq = 0, channels = 0;
  Uint16 format = 0;
  if (Mix_QuerySpec(&freq, &format, &channels) && format == AUDIO_S16SYS) {
    pcm16_ = reinterpret_cast<const std::int16_t*>(chunk->abuf);
    pcm16Count_ = chunk->alen / sizeof(std::int16_t);
    int most = 0;
    for (std::size_t i = 0; i < pcm16Count_; ++i) most = std::max(most, std::abs(int(pcm16_[i])));
    peak_ = float(most) / 32768.0f;
  }
}

const AudioClip& AudioClip::Decoded() const {
  if (decodeTried_) return *this;
  decodeTried_ = true;
  Audio::EnsureOpen();
  std::string error;
  if (std::shared_ptr<void> chunk = DecodeKept(file_, error))
    Keep(std::move(chunk));
  else
    Log::Warning("audio clip '" + path_.string() + "': " + error + "; it plays as silence");
  return *this;
}

AudioClip::~AudioClip() = default;

void AudioClip::DropKept() { kept().clear(); }

void Codec<AudioClipPtr>::Read(const Json& j, AudioClipPtr& v, LoadContext&) {
  if (j.is_null()) {
    v.reset();
    return;
  }
  if (!j.is_string()) ThrowExpected("a clip path or null", j);
  try {
    v = AudioClip::Load(j.get<std::string>());
  } catch (const AudioError& e) {
    // Rethrown as a FieldError, the same kind of failure for the scene loader as a bad field
    // value.
    throw FieldError(e.what());
  }
}

Json Codec<AudioClipPtr>::Write(const AudioClipPtr& v, SaveContext&) {
  if (!v) return nullptr;
  return v->path().string();
}

}  // namespace engine
