// The small scene behaviours: the frame-rate overlays settle on the real frame time in
// any time scale, Rotate follows game time, AutoRotate turns once every three seconds,
// RotateUI starts afresh on each enabling.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "support/engine_test_fixture.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/screen.h"
#include "engine/ui/gui.h"
#include "game/misc/display_fps.h"
#include "game/misc/rotate.h"

namespace {

using SmallBehavioursTest = engine::testing::EngineTest;

// The angle in degrees from `from` to `to` about y, in (-180, 180].
float YawBetween(const engine::Quaternion& from, const engine::Quaternion& to) {
  const engine::Vector3 a = from * engine::Vector3(0, 0, 1), b = to * engine::Vector3(0, 0, 1);
  return glm::degrees(std::atan2(a.z * b.x - a.x * b.z, a.x * b.x + a.z * b.z));
}

TEST_F(SmallBehavioursTest, TheFrameRateOverlaySettlesOnTheRealFrameTimeAtAnyTimeScale) {
  struct Case {
    const char* name;
    bool darkBlue;  // FPSDISPLAY, else DisplayFPS
    float timeScale;
    float frame;
    const char* text;
  } cases[] = {
      {"white, 60 fps", false, 1, 1.0f / 60, "16.7 ms (60 fps)"},
      {"white, paused", false, 0, 1.0f / 60, "16.7 ms (60 fps)"},
      {"dark blue, 60 fps", true, 1, 1.0f / 60, "16.7 ms (60 fps)"},
      {"dark blue, slowed, 30 fps", true, 0.25f, 1.0f / 30, "33.3 ms (30 fps)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Runtime::Reset();
    engine::Time::timeScale(c.timeScale);
    engine::GameObject& go = engine::GameObject::Create("FPS");
    DisplayFPS& fps = c.darkBlue ? go.AddComponent<FPSDISPLAY>() : go.AddComponent<DisplayFPS>();
    EXPECT_EQ(fps.deltaTime, 0);
    engine::Runtime::StepFrames(300, c.frame);
    EXPECT_NEAR(fps.deltaTime, c.frame, 1e-5);

    ASSERT_EQ(engine::GUI::labels().size(), 1u);
    const engine::GUILabel& label = engine::GUI::labels().front();
    EXPECT_EQ(label.text, c.text);
    const int size = engine::Screen::height() * 2 / 100;
    EXPECT_EQ(label.style.fontSize, size);
    EXPECT_EQ(label.position.height, static_cast<float>(size));
    EXPECT_EQ(label.position.width, static_cast<float>(engine::Screen::width()));
    EXPECT_EQ(label.style.alignment, engine::TextAnchor::UpperRight);
    const engine::Color expected = c.darkBlue ? engine::Color{0, 0, 0.5f, 1} : engine::Color{1, 1, 1, 1};
    EXPECT_EQ(label.style.textColor, expected);
  }
  engine::Time::timeScale(1);
}

TEST_F(SmallBehavioursTest, RotateTurnsAHundredDegreesASecondOfGameTime) {
  for (float scale : {1.0f, 0.5f, 0.0f}) {
    SCOPED_TRACE(scale);
    engine::Runtime::Reset();
    engine::Time::timeScale(scale);
    engine::GameObject& go = engine::GameObject::Create("Sign");
    go.transform().eulerAngles({0, 30, 0});
    go.AddComponent<Rotate>();
    const engine::Quaternion before = go.transform().rotation();
    engine::Runtime::StepFrames(30, 1.0f / 60);  // half a real second
    EXPECT_NEAR(YawBetween(before, go.transform().rotation()), 50 * scale, 0.5f);
  }
  engine::Time::timeScale(1);
}

TEST_F(SmallBehavioursTest, AutoRotateTurnsAboutItsOwnYOnceEveryThreeSeconds) {
  engine::GameObject& go = engine::GameObject::Create("Coin");
  go.transform().eulerAngles({0, 0, 90});  // on its side: its own y lies along the world's -x
  go.AddComponent<AutoRotate>();
  const engine::Quaternion start = go.transform().rotation();
  engine::Runtime::StepFrames(45, 1.0f / 60);  // a quarter of a turn
  const engine::Vector3 up = go.transform().up();
  EXPECT_NEAR(up.x, -1, 1e-3f);  // the axis stays put
  const float quarter = glm::degrees(glm::angle(glm::inverse(start) * go.transform().rotation()));
  EXPECT_NEAR(quarter, 90, 2);
  engine::Runtime::StepFrames(135, 1.0f / 60);  // the rest of the turn, then it goes on
  EXPECT_NEAR(std::abs(glm::dot(start, go.transform().rotation())), 1, 1e-3f);
  engine::Runtime::StepFrames(45, 1.0f / 60);
  EXPECT_NEAR(glm::degrees(glm::angle(glm::inverse(start) * go.transform().rotation())), 90, 2);
}

// Enabled again halfway, it starts a fresh cycle from where it stands, and the earlier
// rotation stops: enablings do not pile up tweens fighting over the object.
TEST_F(SmallBehavioursTest, RotateUIStartsAfreshOnEachEnabling) {
  engine::GameObject& go = engine::GameObject::Create("Badge");
  go.SetActive(false);
  RotateUI& spin = go.AddComponent<RotateUI>();
  spin.Time_Rotate = 1;
  spin.Direction_Rotate = {0, 90, 0};
  spin.Ease_Rotate = engine::tween::Ease::Linear;
  spin.LoopType = engine::tween::LoopType::Restart;
  go.SetActive(true);
  engine::Runtime::StepFrames(30, 1.0f / 60);
  EXPECT_NEAR(go.transform().eulerAngles().y, 45, 1.5f);
  const std::size_t tweens = engine::tween::ActiveCount();
  for (int i = 0; i < 3; ++i) {
    go.SetActive(false);
    go.SetActive(true);
  }
  EXPECT_EQ(engine::tween::ActiveCount(), tweens);
  engine::Runtime::StepFrames(30, 1.0f / 60);  // from 45 toward 90 over a second
  EXPECT_NEAR(go.transform().eulerAngles().y, 67.5f, 1.5f);
}

}  // namespace
