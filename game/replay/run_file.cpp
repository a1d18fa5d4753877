/*
 * Converts a RunFile to compact bytes and back, and moves those bytes to and from disk. Encode
 * drives a Writer and Decode a Reader through the same fields in the same order, so a change to
 * one needs the same change in the other and a new kFormatVersion. Per-frame values are packed as
 * runs, presses and poses as differences from the one before, and a checksum closes the file.
 * Decode checks limits as it reads and throws RunFileError at the first trouble. CheckReplayable
 * and CheckMatches come afterwards and judge whether a well-formed run suits the game and level at
 * hand.
 */
#include "game/replay/run_file.h"

#include <array>
#include <cstring>
#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <system_error>

#include "engine/core/save_files.h"

namespace replay {

namespace {

// A float's bits and back (the browser build's library has no std::bit_cast).
std::uint32_t BitsOf(float v) {
  std::uint32_t u = 0;
  // memcpy is the defined way to reach a float's bits; reading it through a pointer of another
  // type would break the aliasing rules.
  std::memcpy(&u, &v, sizeof u);
  return u;
}
float FloatOf(std::uint32_t u) {
  float v = 0;
  std::memcpy(&v, &u, sizeof v);
  return v;
}

constexpr char kMagic[4] = {'E', 'R', 'U', 'N'};
constexpr float kMetresScale = 100;  // the track in centimetres
constexpr float kDegreesScale = 10;
constexpr float kMaxCoordinate = 100000;  // metres from the origin

// The common reflected CRC-32, as zlib computes it: the table holds the result of eight single-bit
// steps for each byte value, and the register is inverted before and after. It is built on first
// use.
std::uint32_t Crc32(std::string_view bytes) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  std::uint32_t c = 0xFFFFFFFFu;
  for (unsigned char b : bytes) c = table[(c ^ b) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// The last distinct values of a stream, oldest first; the writer and the reader keep the
// same list.
constexpr std::uint64_t kLiteral = 127;
// Holds at most 127 values, so places run from 0 to 126 and 127 is free to mean kLiteral; either
// one fits in a single Var byte. Both sides must add a value at the same moments, or a place would
// stand for different values in the writer and the reader.
class RecentValues {
 public:
  // Compares bits, not numbers, so 0 and -0 count as different and come back exactly as they were.
  // Gives -1 for a value not in the list.
  int Find(float v) const {
    for (std::size_t i = 0; i < values_.size(); ++i)
      if (BitsOf(values_[i]) == BitsOf(v)) return static_cast<int>(i);
    return -1;
  }
  void Add(float v) {
    // Dropping the oldest moves every later value down one place, which the reader's list repeats
    // because it runs this same code.
    if (values_.size() == kLiteral) values_.erase(values_.begin());
    values_.push_back(v);
  }
  std::size_t size() const { return values_.size(); }
  float operator[](std::size_t i) const { return values_[i]; }

 private:
  std::vector<float> values_;
};

class Writer {
 public:
  void U8(std::uint8_t v) { out_.push_back(static_cast<char>(v)); }
  // Low byte first whatever the machine: 0x01020304 is written as 04 03 02 01.
  void U32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) U8(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  void F32(float v) { U32(BitsOf(v)); }
  // Seven bits a byte, lowest first, with the top bit set while more follow. 300 becomes AC 02:
  // its low seven bits 2C with the flag, then 2. Values below 128 take one byte.
  void Var(std::uint64_t v) {
    while (v >= 0x80) {
      U8(static_cast<std::uint8_t>(v | 0x80));
      v >>= 7;
    }
    U8(static_cast<std::uint8_t>(v));
  }
  // Folds the sign into the lowest bit so that small steps stay short either way: 0, -1, 1, -2
  // become 0, 1, 2, 3. Without it a negative step would fill ten bytes.
  void Signed(std::int64_t v) { Var((static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63)); }
  void Str(const std::string& s) {
    Var(s.size());
    out_ += s;
  }
  // Runs of equal values (compared bit for bit): the count, then the value, written as
  // its place among the last distinct values written (a steering key's ramp repeats the
  // same values each time) or, new, as kLiteral and the value itself.
  template <class Get> void Runs(std::size_t n, Get get) {
    // The runs are gathered first because their number is written ahead of them. The values 0, 0,
    // 0, 0.5, 0 give three runs: 3 times a literal 0, once a literal 0.5, then once place 0.
    std::vector<std::pair<std::uint32_t, float>> runs;
    for (std::size_t i = 0; i < n; ++i) {
      const float v = get(i);
      if (!runs.empty() && BitsOf(runs.back().second) == BitsOf(v))
        ++runs.back().first;
      else
        runs.push_back({1, v});
    }
    Var(runs.size());
    RecentValues recent;
    for (const auto& [count, value] : runs) {
      Var(count);
      if (const int at = recent.Find(value); at >= 0) {
        Var(static_cast<std::uint64_t>(at));
      } else {
        Var(kLiteral);
        F32(value);
        // Only new values are added. One found in the list keeps its place, so the list holds no
        // duplicates.
        recent.Add(value);
      }
    }
  }
  std::string& bytes() { return out_; }

 private:
  std::string out_;
};

// Reads front to back with a bounds check on each step. It keeps a view, not a copy, so the bytes
// must outlive it; `what` is copied for the messages.
class Reader {
 public:
  Reader(std::string_view bytes, const std::string& what) : in_(bytes), what_(what) {}

  [[noreturn]] void Fail(const std::string& why) const {
    throw RunFileError("run file " + what_ + ": " + why + " (at byte " + std::to_string(at_) + ")");
  }
  std::uint8_t U8() {
    if (at_ >= in_.size()) Fail("it ends too soon");
    return static_cast<std::uint8_t>(in_[at_++]);
  }
  std::uint32_t U32() {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(U8()) << (8 * i);
    return v;
  }
  float F32(const char* field, float min, float max) {
    const float v = FloatOf(U32());
    // NaN compares false against both limits, so the range test alone would let it through.
    if (!std::isfinite(v) || v < min || v > max)
      Fail(std::string(field) + " is out of range (" + std::to_string(v) + ")");
    return v;
  }
  // The caller passes the largest value it can accept, so that a damaged count is refused before
  // anything is allocated or looped over with it.
  std::uint64_t Var(const char* field, std::uint64_t max) {
    std::uint64_t v = 0;
    for (int shift = 0;; shift += 7) {
      // Ten bytes of seven bits cover 64 bits. Stopping there keeps the shift below the width of
      // the type, beyond which it is undefined.
      if (shift > 63) Fail(std::string(field) + " is not a number");
      const std::uint8_t b = U8();
      v |= static_cast<std::uint64_t>(b & 0x7F) << shift;
      if (!(b & 0x80)) break;
    }
    if (v > max)
      Fail(std::string(field) + " is too large (" + std::to_string(v) + ", at most " + std::to_string(max) + ")");
    return v;
  }
  std::int64_t Signed(const char* field, std::int64_t max) {
    const std::uint64_t u = Var(field, std::numeric_limits<std::uint64_t>::max());
    // Undoes Writer::Signed: the lowest bit picks a mask of all zeros or all ones. For 3, 1 xor -1
    // gives -2.
    const std::int64_t v = static_cast<std::int64_t>(u >> 1) ^ -static_cast<std::int64_t>(u & 1);
    if (v > max || v < -max) Fail(std::string(field) + " is out of range");
    return v;
  }
  std::string Str(const char* field, std::size_t max) {
    const std::size_t n = static_cast<std::size_t>(Var(field, max));
    // Compared with what is left rather than by adding to at_, so the sum cannot overflow.
    if (in_.size() - at_ < n) Fail("it ends too soon");
    std::string s(in_.substr(at_, n));
    at_ += n;
    // Accepts space to tilde only; control characters and bytes beyond ASCII refuse the file.
    for (unsigned char c : s)
      if (c < 0x20 || c > 0x7E) Fail(std::string(field) + " holds a byte that is not printable");
    return s;
  }
  // Runs that must add up to `n` values, each in [min, max].
  std::vector<float> Runs(const char* field, std::size_t n, float min, float max) {
    std::vector<float> values;
    values.reserve(n);
    RecentValues recent;
    const std::size_t runs = static_cast<std::size_t>(Var(field, n));
    for (std::size_t r = 0; r < runs; ++r) {
      // A run may cover no more than the values still wanted, so the list never grows past `n`,
      // whatever the bytes say.
      const std::size_t count = static_cast<std::size_t>(Var(field, n - values.size()));
      if (count == 0) Fail(std::string(field) + " has an empty run");
      const std::uint64_t at = Var(field, kLiteral);
      float value = 0;
      if (at == kLiteral) {
        value = F32(field, min, max);
        recent.Add(value);
      } else {
        // A place must point into the list as it stands at this moment, before any later literal.
        if (at >= recent.size()) Fail(std::string(field) + " refers to a value not yet given");
        value = recent[static_cast<std::size_t>(at)];
      }
      values.insert(values.end(), count, value);
    }
    // Too many values were refused run by run, so this catches runs that end short.
    if (values.size() != n)
      Fail(std::string(field) + " covers " + std::to_string(values.size()) + " frames, not " + std::to_string(n));
    return values;
  }
  std::size_t at() const { return at_; }
  std::size_t left() const { return in_.size() - at_; }

 private:
  std::string_view in_;
  std::string what_;
  std::size_t at_ = 0;
};

// Rounds to the nearest unit: 1.234 m at scale 100 becomes 123.
std::int64_t Quantize(float v, float scale) { return static_cast<std::int64_t>(std::llround(v * scale)); }

}  // namespace

// Writes the header, the frames, the presses, the track and then the checksum. It reads presses as
// differences from the one before, so they must be in frame order, and Decode wants the first in
// frame 1 or later.
std::string Encode(const RunFile& run) {
  // Only one frame count is written for both lists, so they have to agree.
  if (run.axes.size() != run.frameSeconds.size()) throw RunFileError("a run needs one axes sample a frame");
  Writer w;
  for (char c : kMagic) w.U8(static_cast<std::uint8_t>(c));
  w.U8(kFormatVersion);
  w.Str(run.gameVersion);
  w.Var(static_cast<std::uint64_t>(run.level));
  w.Var(static_cast<std::uint64_t>(run.through));
  w.U32(run.seed);
  w.U32(run.levelDigest);
  w.Str(run.outcome);
  w.F32(run.timeLeft);
  const std::size_t frames = run.frameSeconds.size();
  w.Var(frames);
  w.Runs(frames, [&](std::size_t i) { return run.frameSeconds[i]; });
  w.Runs(frames, [&](std::size_t i) { return run.axes[i].horizontal; });
  w.Runs(frames, [&](std::size_t i) { return run.axes[i].vertical; });
  // The buttons' names once, the presses by their index.
  std::map<std::string, std::size_t> index;
  // Names are numbered in order of first use; emplace reports false for one already known, which
  // then keeps its first number. Escape has no name and takes no number.
  std::vector<std::string> names;
  for (const Press& p : run.presses)
    if (p.kind != PressKind::Escape && index.emplace(p.button, names.size()).second) names.push_back(p.button);
  w.Var(names.size());
  for (const std::string& n : names) w.Str(n);
  w.Var(run.presses.size());
  std::uint32_t last = 0;
  for (const Press& p : run.presses) {
    // Presses in frames 5, 5 and 9 are written as 5, 0 and 4.
    w.Var(p.frame - last);
    last = p.frame;
    w.U8(static_cast<std::uint8_t>(p.kind));
    if (p.kind != PressKind::Escape) w.Var(index.at(p.button));
  }
  // The track as steps from the pose before, in centimetres and tenths of a degree.
  w.Var(run.track.size());
  // Differences are taken between rounded positions, not rounded themselves, so the error stays
  // within half a unit and does not build up along the track. 1.234 m and then 1.239 m give 123
  // and 1.
  std::int64_t px = 0, py = 0, pz = 0, ph = 0;
  for (const Pose& p : run.track) {
    const std::int64_t x = Quantize(p.x, kMetresScale), y = Quantize(p.y, kMetresScale),
                       z = Quantize(p.z, kMetresScale), h = Quantize(p.heading, kDegreesScale);
    w.Signed(x - px);
    w.Signed(y - py);
    w.Signed(z - pz);
    w.Signed(h - ph);
    px = x, py = y, pz = z, ph = h;
  }
  // The checksum is worked out before its own bytes are appended, so it covers everything ahead of
  // it, which is the part Decode calls the body.
  w.U32(Crc32(w.bytes()));
  return std::move(w.bytes());
}

RunFile Decode(std::string_view bytes, const std::string& what) {
  if (bytes.size() > kMaxFileBytes)
    throw RunFileError("run file " + what + ": it is " + std::to_string(bytes.size()) + " bytes, more than " +
                       std::to_string(kMaxFileBytes));
  if (bytes.size() < sizeof kMagic + 1 || std::string_view(bytes.data(), 4) != std::string_view(kMagic, 4))
    throw RunFileError("run file " + what + ": not a run file");
  // Tested before the checksum, so that a file of another format is reported as such and not as
  // damaged.
  if (static_cast<std::uint8_t>(bytes[4]) != kFormatVersion)
    throw RunFileError("run file " + what + ": format version " + std::to_string(static_cast<std::uint8_t>(bytes[4])) +
                       ", this game reads version " + std::to_string(kFormatVersion));
  // Nine bytes are the magic, the version and the checksum; fewer would make the subtraction below
  // cut into the header.
  if (bytes.size() < 9) throw RunFileError("run file " + what + ": it ends too soon");
  const std::string_view body = bytes.substr(0, bytes.size() - 4);
  Reader crc(bytes.substr(bytes.size() - 4), what);
  if (crc.U32() != Crc32(body))
    throw RunFileError("run file " + what + ": it is damaged (its checksum does not match)");

  Reader r(body, what);
  // Reading the five bytes again, rather than cutting them off, keeps the byte positions in
  // messages counted from the start of the file.
  for (int i = 0; i < 5; ++i) r.U8();  // the magic and the format version, read above
  RunFile run;
  run.gameVersion = r.Str("game version", 32);
  run.level = static_cast<int>(r.Var("level", 999));
  run.through = static_cast<int>(r.Var("through", 999));
  run.seed = r.U32();
  run.levelDigest = r.U32();
  run.outcome = r.Str("outcome", 16);
  run.timeLeft = r.F32("time left", -1e6f, 1e6f);
  const std::size_t frames = static_cast<std::size_t>(r.Var("frame count", kMaxFrames));
  run.frameSeconds = r.Runs("frame seconds", frames, 0, 1);
  const std::vector<float> h = r.Runs("horizontal axis", frames, -1, 1);
  const std::vector<float> v = r.Runs("vertical axis", frames, -1, 1);
  run.axes.resize(frames);
  for (std::size_t i = 0; i < frames; ++i) run.axes[i] = {h[i], v[i]};
  std::vector<std::string> names(static_cast<std::size_t>(r.Var("button names", kMaxNames)));
  for (std::string& n : names) {
    n = r.Str("button name", kMaxNameBytes);
    if (n.empty()) r.Fail("a button name is empty");
  }
  // Each press takes at least two bytes: a count beyond what is left is damage.
  const std::size_t presses = static_cast<std::size_t>(r.Var("presses", r.left() / 2));
  std::uint32_t frame = 0;
  for (std::size_t i = 0; i < presses; ++i) {
    Press p;
    frame += static_cast<std::uint32_t>(r.Var("press frame", kMaxFrames));
    // Checked on every press, so the running sum cannot wrap. A step of 0 is fine between presses
    // of one frame but not for the first, since frames count from 1.
    if (frame == 0 || frame > frames) r.Fail("a press lies outside the run's frames");
    p.frame = frame;
    const std::uint8_t kind = r.U8();
    if (kind > static_cast<std::uint8_t>(PressKind::Escape)) r.Fail("a press of unknown kind " + std::to_string(kind));
    p.kind = static_cast<PressKind>(kind);
    if (p.kind != PressKind::Escape) {
      // Has to come before the next line, where names.size() - 1 would wrap to a huge limit for an
      // empty list.
      if (names.empty()) r.Fail("a press names no button");
      p.button = names[static_cast<std::size_t>(r.Var("press button", names.size() - 1))];
    }
    run.presses.push_back(std::move(p));
  }
  // Each pose takes four numbers of at least one byte, so a larger count cannot be true and is
  // refused before the reserve.
  const std::size_t poses = static_cast<std::size_t>(r.Var("track", r.left() / 4));
  run.track.reserve(poses);
  // 10,000,000 units: 100 km for a coordinate and, as headings count in tenths, 1,000,000 degrees
  // for a heading.
  const auto limit = static_cast<std::int64_t>(kMaxCoordinate * kMetresScale);
  std::int64_t x = 0, y = 0, z = 0, heading = 0;
  for (std::size_t i = 0; i < poses; ++i) {
    // Going from one edge to the other is the longest possible step, hence twice the limit. The
    // sums are checked after each pose, which keeps them far from overflow.
    x += r.Signed("track x", 2 * limit);
    y += r.Signed("track y", 2 * limit);
    z += r.Signed("track z", 2 * limit);
    heading += r.Signed("track heading", 2 * limit);
    if (std::abs(x) > limit || std::abs(y) > limit || std::abs(z) > limit || std::abs(heading) > limit)
      r.Fail("the track leaves the city");
    run.track.push_back({static_cast<float>(x) / kMetresScale, static_cast<float>(y) / kMetresScale,
                         static_cast<float>(z) / kMetresScale, static_cast<float>(heading) / kDegreesScale});
  }
  // Bytes left over mean that the fields were not what they seemed, even with a matching checksum.
  if (r.left() != 0) r.Fail(std::to_string(r.left()) + " bytes follow the run");
  return run;
}

RunFile ReadRunFile(const std::filesystem::path& file) {
  const std::string what = "\"" + file.string() + "\"";
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) throw RunFileError("run file " + what + ": no such file");
  const auto size = std::filesystem::file_size(file, ec);
  if (ec) throw RunFileError("run file " + what + ": cannot be read (" + ec.message() + ")");
  // Refused by its size on disk, before any of it is loaded; Decode tests the size of what was
  // really read.
  if (size > kMaxFileBytes)
    throw RunFileError("run file " + what + ": it is " + std::to_string(size) + " bytes, more than " +
                       std::to_string(kMaxFileBytes));
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (!in && !in.eof()) throw RunFileError("run file " + what + ": cannot be read");
  const std::string s = bytes.str();
  return Decode(s, what);
}

void WriteRunFile(const std::filesystem::path& file, const RunFile& run) {
  // Encoding comes first: if it throws, the disk has not been touched.
  const std::string bytes = Encode(run);
  const std::string what = "\"" + file.string() + "\"";
  std::error_code ec;
  // An error here is not reported by itself: without the folder the temporary file cannot be
  // opened, and that is refused below.
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  std::filesystem::path temp = file;
  temp += ".part";
  {
    // The inner block closes the stream before the rename, since Windows may refuse to rename a
    // file that is still open.
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    if (!out) {
      std::filesystem::remove(temp, ec);
      throw RunFileError("run file " + what + ": cannot be written");
    }
  }
  std::filesystem::rename(temp, file, ec);
  if (ec) {
    std::filesystem::remove(temp, ec);
    throw RunFileError("run file " + what + ": cannot be written (" + ec.message() + ")");
  }
  engine::SaveFiles::Committed();
}

// The checks run from version to level to inputs, and the first to fail gives the message. A run
// of level 3 through 5 passes when lastLevel is at least 5; 5 through 3 is refused, and through 0
// means the one level.
void CheckReplayable(const RunFile& run, const std::string& what, const std::string& gameVersion, int lastLevel) {
  if (run.gameVersion != gameVersion)
    throw RunFileError("run file " + what + ": recorded by version " + run.gameVersion + " of the game, this is " +
                       gameVersion);
  if (run.level < 1 || run.level > lastLevel || run.through > lastLevel ||
      (run.through != 0 && run.through < run.level))
    throw RunFileError("run file " + what + ": level " + std::to_string(run.level) +
                       (run.through ? " through " + std::to_string(run.through) : "") + " is not a run of the game's " +
                       std::to_string(lastLevel) + " levels");
  // OnWin leaves the inputs out when the recording did not start with the level, so such a file is
  // well formed and still good for the ghost.
  if (run.frameSeconds.empty())
    throw RunFileError("run file " + what + ": it holds a ghost's track only, no inputs to replay");
}

void CheckMatches(const RunFile& run, const std::string& what, const std::string& gameVersion, int level,
                  std::uint32_t levelDigest) {
  if (run.gameVersion != gameVersion)
    throw RunFileError("run file " + what + ": recorded by version " + run.gameVersion + " of the game, this is " +
                       gameVersion);
  if (run.level != level)
    throw RunFileError("run file " + what + ": a run of level " + std::to_string(run.level) + ", not level " +
                       std::to_string(level));
  // The same level number is not enough: a track or inputs made for other zones or another start
  // would no longer fit.
  if (run.levelDigest != levelDigest)
    throw RunFileError("run file " + what + ": level " + std::to_string(level) + " has changed since it was recorded");
}

}  // namespace replay
