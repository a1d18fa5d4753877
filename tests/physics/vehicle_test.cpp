/*
 * Drives a four-wheeled car over flat ground and checks that it rests, travels, steers, brakes and
 * keeps finite state. SetUp places the ground, builds the car and lets it settle, so the tests
 * start from a car at rest. They then set motor torque, brake torque and steer angle through
 * Drive, whose values stay in force over the steps that follow, and look at the body and the
 * wheels afterwards.
 */
#include <limits>

#include "engine/core/log.h"
#include "physics_fixture.h"

namespace engine::testing {
namespace {

class VehicleTest : public PhysicsTest {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    Ground();
    car = MakeCar();
    Steps(50);  // settle on the springs
  }
  void ExpectFinite() const {
    EXPECT_TRUE(Finite(car.position()));
    EXPECT_TRUE(Finite(car.body->velocity()));
    EXPECT_TRUE(Finite(car.body->angularVelocity()));
    // Wheels are checked apart from the body, since a NaN in a wheel's spin or pose need not have
    // reached the body yet.
    for (auto* w : car.wheels) {
      Vector3 p;
      Quaternion q;
      w->GetWorldPose(p, q);
      EXPECT_TRUE(Finite(p));
      EXPECT_TRUE(std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z));
      EXPECT_TRUE(std::isfinite(w->rpm()));
    }
  }
  Car car;
};

TEST_F(VehicleTest, RestsOnItsWheelsAboveTheGround) {
  for (auto* w : car.wheels) EXPECT_TRUE(w->isGrounded());
  EXPECT_GT(car.position().y, 0.0f);
  EXPECT_LT(glm::length(car.body->velocity()), 0.05f);
}

struct DriveCase {
  const char* name;
  float motor, steer;
  int along;  // sign of the travel along the starting forward
  int turn;   // sign of the final forward's x: + turned right, - left
};

class DriveTest : public VehicleTest, public ::testing::WithParamInterface<DriveCase> {};

TEST_P(DriveTest, TorqueAndSteeringMoveTheCarTheRightWay) {
  const DriveCase& c = GetParam();
  const Vector3 start = car.position();
  car.Drive(c.motor, 0, c.steer);
  Steps(150);
  const Vector3 travel = car.position() - start;
  // This pair compares truth values, so a forward case must get more than 1 m ahead and must also
  // not end up behind, and a backward case the reverse.
  EXPECT_EQ(c.along > 0, travel.z > 1.0f) << travel.z;
  EXPECT_EQ(c.along < 0, travel.z < -1.0f) << travel.z;
  // The car starts out facing +z, so this is 0 at first and grows with the turn: 0.1 is roughly 6
  // degrees, 0.02 about 1.
  const float fx = car.forward().x;
  if (c.turn == 0) {
    EXPECT_NEAR(fx, 0.0f, 0.02f);
  } else if (c.turn > 0) {
    EXPECT_GT(fx, 0.1f);
  } else {
    EXPECT_LT(fx, -0.1f);
  }
  EXPECT_GT(car.forward().y, -0.1f);  // still on its wheels
  ExpectFinite();
}

INSTANTIATE_TEST_SUITE_P(Car, DriveTest,
                         ::testing::Values(DriveCase{"Forward", 400, 0, +1, 0}, DriveCase{"Backward", -400, 0, -1, 0},
                                           DriveCase{"Right", 400, 20, +1, +1}, DriveCase{"Left", 400, -20, +1, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

class BrakeTest : public VehicleTest, public ::testing::WithParamInterface<float> {};

TEST_P(BrakeTest, BrakeTorqueStopsTheCarWithFiniteState) {
  car.Drive(600);
  Steps(100);
  // Guards the test itself: a car that never got going would pass the stopping checks.
  ASSERT_GT(car.body->velocity().z, 3.0f);
  car.Drive(0, GetParam());
  Steps(150);
  EXPECT_LT(glm::length(car.body->velocity()), 0.05f);
  for (auto* w : car.wheels) EXPECT_NEAR(w->rpm(), 0.0f, 1.0f);
  ExpectFinite();
  // Held, the car stays put.
  const Vector3 held = car.position();
  // One more second with the brakes still on, to catch slow creep that the speed limit above would
  // let through.
  Steps(50);
  EXPECT_LT(glm::length(car.position() - held), 0.02f);
}

// Infinity is a valid brake torque, meaning a full lock, whereas an infinite motor torque or steer
// angle is refused.
INSTANTIATE_TEST_SUITE_P(Car, BrakeTest, ::testing::Values(3000.0f, std::numeric_limits<float>::infinity()));

TEST_F(VehicleTest, SpeedIsCappedByRescalingVelocityEachStep) {
  constexpr float kCap = 4;
  struct Cap : Behaviour {
    Rigidbody* body = nullptr;
    float worst = 0;
    void FixedUpdate() override {
      // Taken before the rescale, so it includes what the last step added on top of the cap.
      worst = std::max(worst, glm::length(body->velocity()));
      // Normalizing is well defined here because the speed is at least kCap, never zero.
      if (glm::length(body->velocity()) >= kCap) body->velocity(glm::normalize(body->velocity()) * kCap);
    }
  };
  auto& cap = car.root->AddComponent<Cap>();
  // Has to be set before the next step, as FixedUpdate dereferences it.
  cap.body = car.body;
  car.Drive(800);
  Steps(300);
  // One step of acceleration past the cap at most.
  EXPECT_LT(cap.worst, kCap + 0.3f);
  // The car must actually reach the cap, otherwise the check above would prove nothing.
  EXPECT_GT(glm::length(car.body->velocity()), kCap - 0.3f);
}

TEST_F(VehicleTest, WorldPoseIsSteeredAndSpins) {
  car.Drive(0, 0, 25);
  Steps(5);
  Vector3 p;
  Quaternion q;
  car.wheels[0]->GetWorldPose(p, q);
  const Vector3 f = q * vec3::forward;
  // atan2(x, z) gives the heading from +z towards +x. The car still faces +z, so it equals the
  // steer angle.
  EXPECT_NEAR(glm::degrees(std::atan2(f.x, f.z)), 25.0f, 0.5f);
  // Hangs under the suspension top, no further than the travel.
  const Vector3 top = car.wheels[0]->transform().position();
  EXPECT_GE(top.y - p.y, -1e-4f);
  EXPECT_LE(top.y - p.y, car.wheels[0]->suspensionDistance + 1e-4f);

  car.Drive(400);
  Steps(60);
  EXPECT_GT(car.wheels[2]->rpm(), 10.0f);
  Quaternion before, after;
  car.wheels[2]->GetWorldPose(p, before);
  Steps(1);
  car.wheels[2]->GetWorldPose(p, after);
  // A forward-rolling wheel's top moves forward.
  const Vector3 wheelTop = (after * glm::inverse(before)) * vec3::up;
  // The product is the wheel's turn over one step in world space, and applied to up it leans
  // forward when rolling forward. The sign holds below half a turn per step, which at 0.02 s is
  // 1500 rpm.
  EXPECT_GT(glm::dot(wheelTop, car.forward()), 0.0f);
}

TEST_F(VehicleTest, NonFiniteInputsAreRefusedAndLogged) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Input {
    float motor, brake, steer;
  };
  Log::Capture log;
  // One bad value per round with the others at zero, so a car that ends up moving can only have
  // been driven by the value that should be refused.
  for (Input in : {Input{nan, 0, 0}, Input{inf, 0, 0}, Input{0, nan, 0}, Input{0, 0, inf}}) {
    car.Drive(in.motor, in.brake, in.steer);
    Steps(10);
    ExpectFinite();
  }
  EXPECT_GT(log.Count("is not a finite number"), 0u);
  EXPECT_LT(glm::length(car.body->velocity()), 0.5f);
}

}  // namespace
}  // namespace engine::testing
