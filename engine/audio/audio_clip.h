// A sound decoded into memory from a WAV or OGG (Vorbis) file. A WAV file's header is
// read when it loads and its samples when they are first asked for (the first play):
// a level holds many sounds it never plays, and decoding them all at start cost much
// of the start's time and memory. Decoded samples are kept by file for a while after
// their clip is gone, so that a level's restart, which loads its sounds again, does not
// decode them again.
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
  // Loads a .wav or .ogg file; a relative path is taken under the assets folder. The
  // same path loaded twice while the first is alive gives the same clip. Throws
  // AudioError: missing or unreadable file, another format, a damaged file (for a WAV
  // file, one whose header or format block is cut short or wrong). An OGG file is
  // decoded here; a WAV file's samples on first use.
  static std::shared_ptr<AudioClip> Load(const std::filesystem::path& path);

  ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  const std::string& name() const { return name_; }            // the file name without extension
  const std::filesystem::path& path() const { return path_; }  // as given to Load
  float length() const { return length_; }                     // seconds
  // The largest sample, 0 to 1 of full scale (1 when the output is not 16-bit).
  float peak() const { return Decoded().peak_; }
  // The decoded samples as the output plays them (interleaved 16-bit frames at the
  // output's rate and channels); empty when the output is not 16-bit.
  const std::int16_t* pcm16() const { return Decoded().pcm16_; }
  std::size_t pcm16Count() const { return Decoded().pcm16Count_; }
  // Whether the samples have been decoded yet.
  bool decoded() const { return decodeTried_; }

  // The decoded samples in the output's format (engine-internal); null when a file that
  // passed its header check cannot be decoded after all (said once in the log).
  void* samples() const { return Decoded().chunk_; }
  // Forgets the samples kept for later loads (engine-internal: the output closes).
  static void DropKept();

 private:
  AudioClip() = default;
  // Decodes the samples on the first call; `*this` after it.
  const AudioClip& Decoded() const;
  void Keep(std::shared_ptr<void> decoded) const;  // takes a decoded chunk and reads its samples
  std::string name_;
  std::filesystem::path path_, file_;
  float length_ = 0;
  mutable float peak_ = 1;
  mutable const std::int16_t* pcm16_ = nullptr;
  mutable std::size_t pcm16Count_ = 0;
  mutable std::shared_ptr<void> held_;  // the decoded chunk, shared with the kept samples
  mutable void* chunk_ = nullptr;
  mutable bool decodeTried_ = false;
};

using AudioClipPtr = std::shared_ptr<AudioClip>;

// In scene files a clip is its path under the assets folder, or null.
template <> struct Codec<AudioClipPtr> {
  static void Read(const Json& j, AudioClipPtr& v, LoadContext& ctx);
  static Json Write(const AudioClipPtr& v, SaveContext& ctx);
};

}  // namespace engine
