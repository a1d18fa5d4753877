// A recorded run: the seed, the length of every frame, the driving axes the car read in
// each frame, the buttons pressed (and Escape), and a track of the car's poses for the
// ghost. The bytes are laid out in docs/replay-format.md; a file read back is checked
// field by field, and anything damaged, oversized, from another version or another level
// is refused with a RunFileError that names the trouble.
#pragma once
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace replay {

struct RunFileError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

inline constexpr std::uint8_t kFormatVersion = 1;
// Files larger than this are refused unread: an hour of stick input fits in well under it.
inline constexpr std::size_t kMaxFileBytes = 4u << 20;
inline constexpr std::uint32_t kMaxFrames = 60u * 60u * 60u;  // an hour at 60 frames a second
inline constexpr std::size_t kMaxNameBytes = 64;
inline constexpr std::size_t kMaxNames = 64;
// The ghost's track: one pose every this many seconds of level time.
inline constexpr float kTrackStep = 0.2f;

struct Axes {
  float horizontal = 0;
  float vertical = 0;
  bool operator==(const Axes&) const = default;
};

// A press in frame `frame` (1 = the first frame of the run). A pointer press is made as
// the UI handles taps, before the behaviours' updates; any other (the autopilot's) from
// the replay's own update; Escape is a key.
enum class PressKind : std::uint8_t { Pointer = 0, Direct = 1, Escape = 2 };
struct Press {
  std::uint32_t frame = 0;
  PressKind kind = PressKind::Direct;
  std::string button;  // empty for Escape
  bool operator==(const Press&) const = default;
};

// The car on the ground: x, y, z in metres and its heading in degrees.
struct Pose {
  float x = 0, y = 0, z = 0, heading = 0;
};

struct RunFile {
  std::string gameVersion;
  int level = 0;    // the level the run starts on
  int through = 0;  // the last level of an autopilot run through levels; 0: one level
  std::uint32_t seed = 0;
  // A digest of the level as it was built (its limit, start and zones): a file whose
  // level has since changed is refused.
  std::uint32_t levelDigest = 0;
  std::string outcome;  // how the run's level ended ("win", ...), "unfinished"
  float timeLeft = 0;
  std::vector<float> frameSeconds;  // one a frame
  std::vector<Axes> axes;           // one a frame, the same count
  std::vector<Press> presses;       // in frame order
  std::vector<Pose> track;          // one every kTrackStep of the level's time
};

std::string Encode(const RunFile& run);
// Checks everything; `what` names the source in messages (a path).
RunFile Decode(std::string_view bytes, const std::string& what);

// Reads and decodes a file, refusing a missing, oversized or unreadable one.
RunFile ReadRunFile(const std::filesystem::path& file);
// Writes through a temporary file renamed over the target: a crash leaves the old file
// or the new one, never half of one. Throws RunFileError.
void WriteRunFile(const std::filesystem::path& file, const RunFile& run);

// Refuses a run that --replay cannot play: recorded by another version of the game, of a
// level outside 1 to `lastLevel`, or a best run that keeps only the ghost's track.
void CheckReplayable(const RunFile& run, const std::string& what, const std::string& gameVersion, int lastLevel);
// Refuses a run recorded by another version of the game or for another level.
void CheckMatches(const RunFile& run, const std::string& what, const std::string& gameVersion, int level,
                  std::uint32_t levelDigest);

}  // namespace replay
