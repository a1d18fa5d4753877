/*
 * Screenshot requests wait in one queue until a frame can be read back. Capture turns away bad
 * paths at once and queues the rest; ServiceScreenshots empties the queue, reads the back buffer
 * once and writes that picture for each request. Every request ends in Finish. Nothing locks the
 * queue, so both calls belong on one thread.
 */
#include "engine/render/screenshot.h"

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/impl/frame_hooks.h"
#include "engine/render/impl/gl.h"
#include "engine/render/platform.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace engine {
namespace {

struct Request {
  std::string path;
  Screenshot::Done done;
};

std::vector<Request>& requests() {
  static std::vector<Request> r;
  return r;
}

void Finish(const Request& r, bool ok, const std::string& error) {
  if (!ok) Log::Error("Screenshot " + r.path + ": " + error);
  if (r.done) r.done(ok, error);
}

// Returns the cause of a failure, empty on success. GL delivers the bottom row first: with h = 3,
// output row 0 is copied from source row 2.
std::string WritePng(const std::string& path, int w, int h, const std::vector<unsigned char>& bottomUp) {
  const std::size_t row = static_cast<std::size_t>(w) * 4;
  std::vector<unsigned char> topDown(bottomUp.size());
  for (int y = 0; y < h; ++y)
    std::copy_n(bottomUp.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(h - 1 - y)), row,
                topDown.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(y)));
  // Checked again, since a folder or device may have appeared at the path after Capture queued the
  // request.
  if (std::string refused = Screenshot::Refusal(path); !refused.empty()) return refused;
  const std::string partial = path + ".partial";
  if (!stbi_write_png(partial.c_str(), w, h, 4, topDown.data(), static_cast<int>(row))) {
    std::remove(partial.c_str());
    return "cannot write the file (does its folder exist and is it writable?)";
  }
  std::error_code ec;
  std::filesystem::rename(partial, path, ec);
  if (ec) {
    std::remove(partial.c_str());
    return "cannot move the written file into place: " + ec.message();
  }
  return {};
}

}  // namespace

void Screenshot::Capture(const std::string& path, Done done) {
  Request r{path, std::move(done)};
  // A refusal runs `done` before Capture returns, so callers must be ready for that.
  if (std::string refused = Refusal(path); !refused.empty()) return Finish(r, false, refused);
  if (!Display::initialized()) return Finish(r, false, "the display is not open");
  requests().push_back(std::move(r));
}

std::string Screenshot::Refusal(const std::string& path) {
  if (path.empty()) return "no file name given";
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  // Must precede the test of `ec`, which may also be set for a missing name; otherwise new files
  // would be refused.
  if (status.type() == std::filesystem::file_type::not_found) return {};
  if (ec) return "cannot be looked at: " + ec.message();
  if (status.type() != std::filesystem::file_type::regular)
    return "is not a regular file (only a new name or a picture file is replaced)";
  return {};
}

bool Screenshot::pending() { return !requests().empty(); }

namespace render_impl {

void ServiceScreenshots(bool haveWindow, int w, int h) {
  if (requests().empty()) return;
  // Taken out first: a callback that calls Capture then fills the emptied queue for a later call
  // instead of growing the list being walked.
  std::vector<Request> due;
  due.swap(requests());
  if (!haveWindow) {
    for (auto& r : due) Finish(r, false, "screenshots need a window (the display is headless)");
    return;
  }
  std::vector<unsigned char> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  // Keeps rows at exactly w * 4 bytes, as `pixels` is sized; an alignment of 8 would pad a 12-byte
  // row to 16.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // The window has no alpha to speak of: keep the PNG opaque.
  for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
  for (auto& r : due) {
    const std::string error = WritePng(r.path, w, h, pixels);
    Finish(r, error.empty(), error);
  }
}

}  // namespace render_impl
}  // namespace engine
