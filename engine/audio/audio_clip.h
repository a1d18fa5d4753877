// A sound decoded into memory from a WAV or OGG (Vorbis) file.
#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/core/reflection.h"

namespace engine {

// A clip that cannot be loaded, or no audio output at all; the message names the file
// and what is wrong with it.
struct AudioError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class AudioClip {
 public:
  // Loads and decodes a .wav or .ogg file; a relative path is taken under the assets
  // folder. The same path loaded twice while the first is alive gives the same clip.
  // Throws AudioError: missing or unreadable file, another format, a damaged file.
  static std::shared_ptr<AudioClip> Load(const std::filesystem::path& path);

  ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  const std::string& name() const { return name_; }            // the file name without extension
  const std::filesystem::path& path() const { return path_; }  // as given to Load
  float length() const { return length_; }                     // seconds
  // The largest sample, 0 to 1 of full scale (1 when the output is not 16-bit).
  float peak() const { return peak_; }
  // The decoded samples as the output plays them (interleaved 16-bit frames at the
  // output's rate and channels); empty when the output is not 16-bit.
  const std::int16_t* pcm16() const { return pcm16_; }
  std::size_t pcm16Count() const { return pcm16Count_; }

  // The decoded samples in the output's format (engine-internal).
  void* samples() const { return chunk_; }

 private:
  AudioClip() = default;
  std::string name_;
  std::filesystem::path path_;
  float length_ = 0;
  float peak_ = 1;
  const std::int16_t* pcm16_ = nullptr;
  std::size_t pcm16Count_ = 0;
  void* chunk_ = nullptr;
};

using AudioClipPtr = std::shared_ptr<AudioClip>;

// In scene files a clip is its path under the assets folder, or null.
template <> struct Codec<AudioClipPtr> {
  static void Read(const Json& j, AudioClipPtr& v, LoadContext& ctx);
  static Json Write(const AudioClipPtr& v, SaveContext& ctx);
};

}  // namespace engine
