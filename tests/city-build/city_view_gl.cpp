// The gameplay scene drawn in a real window (under Xvfb with Mesa's software GL): what a
// player sees once the level has started, checked on the saved pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "city_fixture.h"
#include "engine/core/time.h"
#include "engine/render/platform.h"
#include "engine/render/renderer.h"
#include "engine/render/screenshot.h"
#include "engine/ui/button.h"
#include "tools/city-build/hud_layout.h"

#define STB_IMAGE_IMPLEMENTATION
#include "support/picture.h"
#include "support/window.h"

namespace city_testing {
namespace {

using render_testing::Picture;

class CityViewTest : public CityTest {
 protected:
  void TearDown() override {
    engine::Renderer::mergeStatic(true);
    engine::Display::Shutdown();
    CityTest::TearDown();
  }
  Picture Shoot() { return render_testing::Shoot(dir_ / "view.png"); }
  // Level 1 started, the car on the street; else why there is no window.
  std::string Open() {
    if (std::string why = engine::testing::OpenTestWindow(); !why.empty()) return why;
    LoadGamePlay(1);
    engine::Runtime::StepFrames(3);
    // The mission panel covers the street until the player starts the level.
    Named("Button_Start_Mission").GetComponent<engine::Button>()->onClick.Invoke();
    engine::Runtime::StepFrames(60);
    return {};
  }
};

TEST_F(CityViewTest, TheCarIsSeenFromItsCameraAndOnTheMiniMap) {
  if (const std::string error = Open(); !error.empty()) GTEST_SKIP() << error;
  const Picture pic = Shoot();
  ASSERT_EQ(pic.w, 1280);

  // The first car's teal paint fills the middle of the view, the camera behind it.
  const int paint = pic.Count(0.4f, 0.6f, 0.3f, 0.65f, [](float r, float g, float b) {
    return r < 0.35f && g > 0.45f && b > 0.4f && g > r + 0.25f;
  });
  EXPECT_GT(paint, 5000) << "car paint pixels in the middle of the view";
  // The mini-map corner shows the car's yellow arrow, big enough to tell from traffic.
  const engine::ViewportRect map = city_build::kMiniMapViewport;
  const float top = 1 - map.y - map.height;
  const int marker = pic.Count(map.x, map.x + map.width, top, top + map.height, [](float r, float g, float b) {
    return r > 0.9f && g > 0.72f && g < 0.92f && b < 0.3f;
  });
  EXPECT_GT(marker, 60) << "car marker pixels in the mini-map corner";
}

// The city's still parts merged into a few meshes draw the picture every renderer drawn
// on its own draws, in fewer calls. Time stands still between the two shots.
TEST_F(CityViewTest, MergedStaticGeometryDrawsTheSamePicture) {
  if (const std::string error = Open(); !error.empty()) GTEST_SKIP() << error;
  engine::Time::timeScale(0);
  engine::Renderer::mergeStatic(false);
  const Picture apart = Shoot();
  const int apartCalls = engine::Renderer::stats().drawCalls;
  engine::Renderer::mergeStatic(true);
  engine::Runtime::StepFrames(1);  // merged again: every static renderer is new to the merge
  const Picture merged = Shoot();
  const int mergedCalls = engine::Renderer::stats().drawCalls;
  ASSERT_EQ(apart.rgb.size(), merged.rgb.size());
  ASSERT_FALSE(apart.rgb.empty());

  int differ = 0, worst = 0;
  for (std::size_t p = 0; p < apart.rgb.size(); p += 3) {
    int d = 0;
    for (std::size_t c = 0; c < 3; ++c) d = std::max(d, std::abs(apart.rgb[p + c] - merged.rgb[p + c]));
    worst = std::max(worst, d);
    differ += d > 8 ? 1 : 0;
  }
  const int pixels = apart.w * apart.h;
  EXPECT_LE(differ, pixels / 1000) << "pixels off by more than 8 of 255; the worst by " << worst;
  EXPECT_LT(mergedCalls, apartCalls) << mergedCalls << " draw calls merged, " << apartCalls << " apart";
}

}  // namespace
}  // namespace city_testing
