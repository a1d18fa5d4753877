// The gameplay scene drawn in a real window (under Xvfb with Mesa's software GL): what a
// player sees once the level has started, checked on the saved pixels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "city_fixture.h"
#include "engine/render/platform.h"
#include "engine/render/screenshot.h"
#include "engine/ui/button.h"
#include "tools/city-build/hud_layout.h"

#define STB_IMAGE_IMPLEMENTATION
#include "../render/picture.h"

namespace city_testing {
namespace {

using render_testing::Picture;

class CityViewTest : public CityTest {
 protected:
  void TearDown() override {
    engine::Display::Shutdown();
    CityTest::TearDown();
  }
  Picture Shoot() { return render_testing::Shoot(dir_ / "view.png"); }
};

TEST_F(CityViewTest, TheCarIsSeenFromItsCameraAndOnTheMiniMap) {
  engine::DisplayOptions o;
  o.mode = engine::DisplayMode::Window;
  o.width = 1280;
  o.height = 720;
  o.vsync = false;
  try {
    engine::Display::Init(o);
  } catch (const engine::DisplayError& e) {
    GTEST_SKIP() << "no display: " << e.what();
  }
  LoadGamePlay(1);
  engine::Runtime::StepFrames(3);
  // The mission panel covers the street until the player starts the level.
  Named("Button_Start_Mission").GetComponent<engine::Button>()->onClick.Invoke();
  engine::Runtime::StepFrames(60);
  const Picture pic = Shoot();
  ASSERT_EQ(pic.w, 1280);

  // The first car's teal paint fills the middle of the view, the camera behind it.
  const int paint = pic.Count(0.4f, 0.6f, 0.3f, 0.65f, [](float r, float g, float b) {
    return r < 0.35f && g > 0.45f && b > 0.4f && g > r + 0.25f;
  });
  EXPECT_GT(paint, 5000) << "car paint pixels in the middle of the view";
  // The mini-map corner shows the car's blue marker.
  const engine::ViewportRect map = city_build::kMiniMapViewport;
  const float top = 1 - map.y - map.height;
  const int marker = pic.Count(map.x, map.x + map.width, top, top + map.height, [](float r, float g, float b) {
    return b > 0.85f && r < 0.3f && g > 0.4f && g < 0.8f;
  });
  EXPECT_GT(marker, 3) << "car marker pixels in the mini-map corner";
}

}  // namespace
}  // namespace city_testing
