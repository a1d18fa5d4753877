// A frame drawn in the window, read back from a screenshot, for tests that look at what
// the player sees. The including test file defines STB_IMAGE_IMPLEMENTATION once.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <stb/stb_image.h>

#include "engine/core/runtime.h"
#include "engine/render/screenshot.h"

namespace render_testing {

struct Picture {
  int w = 0, h = 0;
  std::vector<unsigned char> rgb;
  // Pixels in the box of fractions [x0, x1) x [y0, y1), y from the top, that pass `test`.
  template <class Test> int Count(float x0, float x1, float y0, float y1, Test test) const {
    int n = 0;
    for (int y = static_cast<int>(y0 * h); y < static_cast<int>(y1 * h); ++y)
      for (int x = static_cast<int>(x0 * w); x < static_cast<int>(x1 * w); ++x) {
        const unsigned char* p = &rgb[(static_cast<std::size_t>(y) * w + x) * 3];
        n += test(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f) ? 1 : 0;
      }
    return n;
  }
};

// Saves the next frame as `file` and reads it back; an empty picture (and a test
// failure) when either fails.
inline Picture Shoot(const std::filesystem::path& file) {
  bool saved = false;
  std::string error;
  engine::Screenshot::Capture(file.string(), [&](bool ok, const std::string& e) {
    saved = ok;
    error = e;
  });
  engine::Runtime::StepFrames(1);
  EXPECT_TRUE(saved) << error;
  Picture pic;
  int channels = 0;
  unsigned char* data = stbi_load(file.string().c_str(), &pic.w, &pic.h, &channels, 3);
  if (!data) {
    ADD_FAILURE() << "cannot read back " << file;
    return pic;
  }
  pic.rgb.assign(data, data + static_cast<std::size_t>(pic.w) * pic.h * 3);
  stbi_image_free(data);
  return pic;
}

}  // namespace render_testing
