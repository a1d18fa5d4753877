/*
 * Plays the animator's walk, idle and die states on a built person and reads the resulting angles
 * back from the named body parts. A trigger selects the state, stepping the runtime advances the
 * pose, and Pitch turns a part's rotation into a signed angle that can be compared.
 */
#include <gtest/gtest.h>

#include "support/engine_test_fixture.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/render/animator.h"
#include "engine/render/models.h"

namespace engine {
namespace {

class AnimatorTest : public testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    person = &GameObject::Create("Person");
    models::BuildPerson(*person, {0, 0, 1, 1}, {0.2f, 0.2f, 0.2f, 1});
    animator = &person->AddComponent<Animator>();
  }
  float Pitch(const char* path) {  // local rotation about x, degrees in (-180, 180]
    const Vector3 e = person->transform().Find(path)->localEulerAngles();
    // Euler angles are read as 0 to 360, so a backward swing of 30 degrees arrives as 330 and is
    // brought back to -30.
    return e.x > 180 ? e.x - 360 : e.x;
  }
  GameObject* person = nullptr;
  Animator* animator = nullptr;
};

TEST_F(AnimatorTest, WalkSwingsLimbsInOppositePairsAndIdleStillsThem) {
  animator->SetTrigger("walk");
  // The state changes with the trigger itself, before any step.
  EXPECT_EQ(animator->stateName(), "walk");
  float largest = 0;
  for (int i = 0; i < 30; ++i) {
    Runtime::Step(1.0f / 60);
    const float leftLeg = Pitch("Body/LeftLeg");
    EXPECT_NEAR(Pitch("Body/RightLeg"), -leftLeg, 0.01f);
    EXPECT_NEAR(Pitch("Body/LeftArm"), -leftLeg, 0.01f);
    // Collected over half a second, because a single frame may catch the legs near the middle of
    // their swing.
    largest = std::max(largest, std::fabs(leftLeg));
  }
  EXPECT_GT(largest, 20);
  EXPECT_LE(largest, animator->swingDegrees + 0.01f);

  animator->SetTrigger("idle");
  Runtime::StepFrames(30);
  EXPECT_NEAR(Pitch("Body/LeftLeg"), 0, 0.01f);
  EXPECT_NEAR(Pitch("Body"), 0, 0.01f);
}

TEST_F(AnimatorTest, DieLaysTheBodyDownOverFallSeconds) {
  animator->SetTrigger("die");
  Runtime::Step(animator->fallSeconds / 2);
  // Half the time gives half of the 90 degrees.
  EXPECT_NEAR(animator->bodyTilt(), 45, 0.5f);
  Runtime::StepFrames(60);
  EXPECT_FLOAT_EQ(animator->bodyTilt(), 90);
  EXPECT_NEAR(Pitch("Body"), 90, 0.1f);
  // Lying face down: the torso is near the ground, in front of the feet.
  const Vector3 torso = person->transform().Find("Body/BodyMesh")->position();
  EXPECT_LT(torso.y, 0.5f);
  EXPECT_GT(torso.z, 0.5f);
}

TEST_F(AnimatorTest, UnknownTriggerIsRefusedWithAWarning) {
  animator->SetTrigger("walk");
  // Opened after the valid trigger, so only the refused one can be counted.
  Log::Capture log;
  animator->SetTrigger("dance");
  EXPECT_EQ(animator->stateName(), "walk");
  // Must hold before entry 0 is read.
  ASSERT_EQ(log.entries().size(), 1u);
  EXPECT_EQ(log.entries()[0].level, LogLevel::Warning);
  EXPECT_NE(log.entries()[0].message.find("'dance'"), std::string::npos);
}

}  // namespace
}  // namespace engine
