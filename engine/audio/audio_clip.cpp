#include "engine/audio/audio_clip.h"

#include <SDL_mixer.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>

#include "engine/audio/audio.h"
#include "engine/core/scene_file.h"

namespace engine {
namespace {

std::string Lower(std::string s) {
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
  // The stream is closed here rather than by the decoder, which leaks it on some
  // damaged files.
  SDL_RWops* stream = SDL_RWFromFile(file.string().c_str(), "rb");
  if (!stream) throw AudioError("audio clip '" + shown + "': cannot open the file: " + SDL_GetError());
  Mix_Chunk* chunk = Mix_LoadWAV_RW(stream, 0);
  SDL_RWclose(stream);
  if (!chunk) throw AudioError("audio clip '" + shown + "': cannot decode: " + Mix_GetError());

  auto clip = std::shared_ptr<AudioClip>(new AudioClip());
  clip->chunk_ = chunk;
  clip->path_ = path;
  clip->name_ = path.stem().string();
  int freq = 0, channels = 0;
  Uint16 format = 0;
  if (Mix_QuerySpec(&freq, &format, &channels) && freq > 0 && channels > 0)
    clip->length_ = float(chunk->alen) / float(freq * channels * (SDL_AUDIO_BITSIZE(format) / 8));
  if (format == AUDIO_S16SYS) {
    clip->pcm16_ = reinterpret_cast<const std::int16_t*>(chunk->abuf);
    clip->pcm16Count_ = chunk->alen / sizeof(std::int16_t);
    int most = 0;
    for (std::size_t i = 0; i < clip->pcm16Count_; ++i) most = std::max(most, std::abs(int(clip->pcm16_[i])));
    clip->peak_ = float(most) / 32768.0f;
  }
  cache()[key] = clip;
  return clip;
}

AudioClip::~AudioClip() {
  if (chunk_) Mix_FreeChunk(static_cast<Mix_Chunk*>(chunk_));
}

void Codec<AudioClipPtr>::Read(const Json& j, AudioClipPtr& v, LoadContext&) {
  if (j.is_null()) {
    v.reset();
    return;
  }
  if (!j.is_string()) ThrowExpected("a clip path or null", j);
  try {
    v = AudioClip::Load(j.get<std::string>());
  } catch (const AudioError& e) {
    throw FieldError(e.what());
  }
}

Json Codec<AudioClipPtr>::Write(const AudioClipPtr& v, SaveContext&) {
  if (!v) return nullptr;
  return v->path().string();
}

}  // namespace engine
