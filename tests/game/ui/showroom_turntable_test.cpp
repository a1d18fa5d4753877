// The turntable: a selected car drops 0.1 m and comes back, then spins slowly, one spin
// at a time; a drag spins it by hand one way or the other, and letting go brings the
// slow spin back on a kinematic body.
#include "game/ui/turntable.h"

#include <gtest/gtest.h>

#include "support/engine_test_fixture.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

namespace {

constexpr float kTurntableFrame = 0.02f;

class Turntable : public engine::testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    helper = &engine::GameObject::Create("Drag_Area").AddComponent<CarSelectedHelper>();
    helper->speed_Rotate_Nature = 30;
    helper->force_Rotate_By_Handler = 4;
    engine::Runtime::Step(kTurntableFrame);
  }
  // A display model under its turntable anchor, with a free-turning body.
  engine::Transform& Car(const std::string& name) {
    engine::GameObject& anchor = engine::GameObject::Create(name + "_Anchor");
    anchor.transform().position({0, 0.3f, 0});
    engine::GameObject& car = engine::GameObject::Create(name);
    car.transform().SetParent(&anchor.transform(), false);
    car.AddComponent<engine::BoxCollider>().size = {1.8f, 1.4f, 4};
    auto& body = car.AddComponent<engine::Rigidbody>();
    body.mass = 50;
    body.useGravity = false;
    body.isKinematic = true;
    engine::Runtime::Step(kTurntableFrame);
    return car.transform();
  }
  static void Run(float seconds) {
    for (float t = 0; t < seconds - 1e-4f; t += kTurntableFrame) engine::Runtime::Step(kTurntableFrame);
  }
  // Degrees the model turned about y over `seconds`.
  static float Turned(engine::Transform& car, float seconds) {
    const float before = car.eulerAngles().y;
    Run(seconds);
    float d = car.eulerAngles().y - before;
    while (d > 180) d -= 360;
    while (d < -180) d += 360;
    return d;
  }
  static engine::PointerEventData At(float x) {
    engine::PointerEventData e;
    e.position = {x, 300};
    return e;
  }

  CarSelectedHelper* helper = nullptr;
};

TEST_F(Turntable, ASelectedCarDropsIntoPlaceAndThenSpins) {
  engine::Transform& car = Car("Car");
  helper->SetCarSelected(&car);
  EXPECT_TRUE(car.GetComponent<engine::Rigidbody>()->isKinematic);
  Run(0.1f);
  EXPECT_NEAR(car.localPosition().y, -0.1f, 0.02f);
  Run(0.14f);
  EXPECT_NEAR(car.localPosition().y, 0, 1e-3f);
  EXPECT_NEAR(Turned(car, 1.0f), 30, 1.0f) << "speed_Rotate_Nature degrees a second";
}

TEST_F(Turntable, AnotherSelectionStopsTheEarlierSpin) {
  engine::Transform& first = Car("First");
  engine::Transform& second = Car("Second");
  helper->SetCarSelected(&first);
  Run(0.5f);
  helper->SetCarSelected(&second);
  Run(0.3f);
  EXPECT_NEAR(Turned(first, 1.0f), 0, 1e-3f) << "the car no longer shown stands still";
  EXPECT_NEAR(Turned(second, 1.0f), 30, 1.0f) << "one spin at a time, at the idle rate";
}

TEST_F(Turntable, ADragSpinsTheCarByHandAndLettingGoBringsTheIdleSpinBack) {
  struct Case {
    const char* name;
    float from, to;
    float sign;  // of the angular speed about y
  } cases[] = {{"rightwards", 300, 400, -1}, {"leftwards", 400, 300, +1}, {"standing still", 300, 300, +1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Transform& car = Car(c.name);
    helper->SetCarSelected(&car);
    Run(0.3f);
    auto* body = car.GetComponent<engine::Rigidbody>();
    engine::PointerEventData begin = At(c.from);
    helper->OnBeginDrag(begin);
    EXPECT_FALSE(body->isKinematic);
    EXPECT_FALSE(helper->Spinning()) << "the hand takes over";
    engine::Runtime::Step(kTurntableFrame);  // the body turns free from the next step on
    const float before = body->angularVelocity().y;
    // Ten drag steps, one a frame, each as far as the last from the previous position.
    engine::PointerEventData step = begin;
    for (int i = 1; i <= 10; ++i) {
      step = At(c.from + (c.to - c.from) * static_cast<float>(i));
      helper->OnDrag(step);
      engine::Runtime::Step(kTurntableFrame);
    }
    EXPECT_GT((body->angularVelocity().y - before) * c.sign, 0.2f);
    helper->OnEndDrag(step);
    EXPECT_TRUE(body->isKinematic);
    EXPECT_TRUE(helper->Spinning());
  }
}

TEST_F(Turntable, ADragBeforeAnySelectionIsIgnored) {
  engine::Transform& car = Car("Car");
  helper->rig_Car_Selected = engine::Ref<engine::Rigidbody>(car.GetComponent<engine::Rigidbody>());
  engine::PointerEventData e = At(300);
  helper->OnBeginDrag(e);
  EXPECT_TRUE(car.GetComponent<engine::Rigidbody>()->isKinematic);
  EXPECT_FALSE(helper->Spinning());
}

}  // namespace
