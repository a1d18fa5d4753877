#include <string>

#include "engine/tween/transform_tweens.h"
#include "tween_fixture.h"

namespace engine::tween {
namespace {

using testing::TweenTest;

// Turns about z, measured frame by frame so that whole turns count.
TEST_F(TweenTest, RotationModesTurnTheExpectedWay) {
  struct Case {
    const char* name;
    RotateMode mode;
    float start, end, turned;
  } cases[] = {
      {"spin wheel, four turns and more", RotateMode::FastBeyond360, 22.5f, 22.5f + 1440 + 135, 1575},
      {"from rest a hair below 0", RotateMode::FastBeyond360, -1e-4f, 1440 + 90, 1530},
      {"without shortening within one turn", RotateMode::FastBeyond360, 350, 10, -340},
      {"shortest way across 0", RotateMode::Fast, 350, 10, 20},
      {"shortest way back", RotateMode::Fast, 10, 350, -20},
      {"added to the current angle", RotateMode::LocalAxisAdd, 30, 360, 360},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    Runtime::Reset();
    Transform& wheel = Make("wheel");
    wheel.localEulerAngles({0, 0, c.start});
    DOLocalRotate(wheel, {0, 0, c.end}, 4, c.mode);
    float turned = 0, last = wheel.localEulerAngles().z;
    for (int frame = 0; frame < 5 * 64; ++frame) {
      Runtime::Step(testing::kFrame);
      const float now = wheel.localEulerAngles().z;
      turned += DeltaAngle(last, now);
      last = now;
    }
    EXPECT_NEAR(turned, c.turned, 1e-2f);
    EXPECT_NEAR(DeltaAngle(c.start + c.turned, wheel.localEulerAngles().z), 0, 1e-3f);
    EXPECT_NEAR(wheel.localEulerAngles().x, 0, 1e-3f);
    EXPECT_NEAR(wheel.localEulerAngles().y, 0, 1e-3f);
  }
}

// The spin of an arrow: a full turn about its own up axis every 3 s, for ever, on a
// tilted parent; world rotation tweens leave the parent's share alone.
TEST_F(TweenTest, EndlessSpinAboutItsOwnAxisAndWorldRotation) {
  Transform& parent = Make("parent");
  parent.rotation(FromEuler({0, 0, 30}));
  Transform& arrow = Make("arrow");
  arrow.SetParent(&parent, false);
  Tween spin = DOLocalRotate(arrow, {0, 360, 0}, 3, RotateMode::LocalAxisAdd).SetEase(Ease::Linear).SetLoops(-1);
  Run(1.5f);
  EXPECT_NEAR(DeltaAngle(arrow.localEulerAngles().y, 180), 0, 1e-2f);
  Run(3);
  EXPECT_NEAR(DeltaAngle(arrow.localEulerAngles().y, 180), 0, 1e-2f);
  EXPECT_TRUE(spin.IsActive());
  spin.Kill();

  const Quaternion goal = FromEuler({0, 90, 0});
  DORotateQuaternion(arrow, goal, 1);
  Run(1);
  EXPECT_NEAR(std::abs(glm::dot(arrow.rotation(), goal)), 1, 1e-5f);
}

}  // namespace
}  // namespace engine::tween
