// The driving model on a real car: input to torque, braking and steering, the gate, the
// speed cap and its towing reduction, the mini-map marker and the revive.
#include <cmath>
#include <limits>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "game/base/level_state.h"
#include "game/city/street_graph.h"
#include "game/session/level_controller.h"
#include "game/vehicle/car_user.h"
#include "support/vehicle_fixture.h"

namespace vehicle_testing {
namespace {

using engine::Vector3;

// Drives CarController2 through the fixture's car rig and compares wheel torques, steer angles,
// velocities and poses with values worked out by hand. Drive sets the axes, IS_LOOP_INPUT opens or
// closes the input gate, and Steps advances the frames after which results can be read. Tables of
// cases call Fresh before each row, so a rig belongs to one row. In the rig's wheel array indices
// 0 and 1 are the front wheels and 2 and 3 the rear ones, which the brake and steering checks rely
// on.
TEST_F(VehicleTest, ThrottleAndGateSetTorqueAndRearBrakes) {
  struct Case {
    const char* name;
    float throttle;
    bool gateOpen;
    int motorSign;  // of every wheel's motor torque
    bool rearBraked;
  } cases[] = {
      {"no throttle brakes", 0, true, 0, true},
      {"any throttle releases", 0.01f, true, +1, false},
      {"negative throttle reverses", -1, true, -1, false},
      {"closed gate brakes", 1, false, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    PlayerCarRig rig = SettledCar();
    InputManager::IS_LOOP_INPUT = c.gateOpen;
    // The throttle is applied in the closed-gate row too, so that row shows the gate overriding a
    // full throttle of 1 rather than a missing input.
    Drive(0, c.throttle);
    Steps(3);  // the input is latched in one frame and driven in the next one's steps
    for (int i = 0; i < 4; ++i) {
      const engine::WheelCollider& w = *rig.wheels[i];
      EXPECT_EQ(w.motorTorque > 0 ? 1 : w.motorTorque < 0 ? -1 : 0, c.motorSign) << "wheel " << i;
      const bool rear = i >= 2;
      EXPECT_EQ(w.brakeTorque, rear && c.rearBraked ? rig.controller->Brake_Force : 0.0f) << "wheel " << i;
    }
    if (c.motorSign != 0) {
      // All-wheel drive: the full-throttle torque scales with the throttle.
      EXPECT_FLOAT_EQ(rig.wheels[0]->motorTorque, c.throttle * 500 * 42 * engine::Time::kFixedStep);
      Steps(60);
      const float along = glm::dot(rig.body->velocity(), rig.root->transform().forward());
      // The bound is as low as 0.05 m/s because the 0.01 throttle has to pass it within the same
      // 60 steps as full reverse. Each line checks both ways: the car moves in the wanted
      // direction and not in the other.
      EXPECT_EQ(along > 0.05f, c.motorSign > 0) << along;
      EXPECT_EQ(along < -0.05f, c.motorSign < 0) << along;
    }
  }
}

TEST_F(VehicleTest, EmergencyStopHaltsTheBodyAndHoldsTheRearWheels) {
  PlayerCarRig rig = SettledCar();
  Drive(0, 1);
  Steps(100);
  ASSERT_GT(Speed(rig), 5.0f);
  rig.controller->Phanh_Xe(true);
  // Read before another step runs, so the call itself must have zeroed the velocity. Braking
  // through the wheels would need steps to do that.
  EXPECT_EQ(Speed(rig), 0.0f);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(rig.wheels[i]->brakeTorque, i >= 2 ? std::numeric_limits<float>::infinity() : 0.0f) << i;
    if (i >= 2) {
      EXPECT_EQ(rig.wheels[i]->motorTorque, 0.0f) << i;
    }
  }
  // The throttle from Drive is still 1. Closing the gate keeps it from pulling the car away again
  // during the next 50 steps.
  InputManager::IS_LOOP_INPUT = false;
  Steps(50);
  EXPECT_LT(Speed(rig), 0.05f);
}

TEST_F(VehicleTest, ClosedGateStraightensTheWheelsHalfTheGapPerStep) {
  PlayerCarRig rig = SettledCar();
  Drive(1, 0);
  Steps(20);
  EXPECT_NEAR(rig.wheels[0]->steerAngle, CarController2::kTightSteerAngle, 1e-3f);  // at rest: the tight lock
  EXPECT_EQ(rig.wheels[2]->steerAngle, 0.0f);                                       // the rear wheels never steer
  InputManager::IS_LOOP_INPUT = false;
  Steps(1);  // the frame that latches the closed gate; its step still steered toward full lock
  for (int step = 0; step < 6; ++step) {
    const float before = rig.wheels[1]->steerAngle;
    Steps(1);
    EXPECT_FLOAT_EQ(rig.wheels[1]->steerAngle, before / 2) << "step " << step;
  }
  EXPECT_EQ(InputManager::X, 0.0f);
  EXPECT_EQ(InputManager::Y, 0.0f);
}

// A body with no gravity, ground or drag keeps its velocity through the step, so what
// comes out is the cap alone.
TEST_F(VehicleTest, SpeedCapRescalesAlongTheVelocity) {
  struct Case {
    float cap, speed, expected;
  } cases[] = {{9, 12, 9}, {9, 9, 9}, {9, 5, 5}, {0, 0, 0}, {0, 3, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.cap) + " / " + std::to_string(c.speed));
    Fresh();
    engine::GameObject& car = engine::GameObject::Create("Car");
    car.AddComponent<engine::BoxCollider>();
    auto& body = car.AddComponent<engine::Rigidbody>();
    body.useGravity = false;
    body.drag = 0;
    auto& controller = car.AddComponent<CarController2>();
    controller.m_rigidbody = engine::Ref<engine::Rigidbody>(&body);
    controller.MaxVelocityVariable = c.cap;
    engine::Log::Capture log;  // the bare controller has no wheels
    // One step passes before the velocity is set, so the step that is measured is not the
    // controller's first.
    Steps(1);
    const Vector3 direction = glm::normalize(Vector3{3, -1, 2});
    body.velocity(direction * c.speed);
    Steps(1);
    const Vector3 v = body.velocity();
    EXPECT_NEAR(glm::length(v), c.expected, 1e-4f);
    // A zero vector has no direction, and normalizing it would give NaN, so the direction is
    // compared just for rows that keep some speed.
    if (c.expected > 0) {
      EXPECT_GT(glm::dot(glm::normalize(v), direction), 0.9999f);
    }
    // Guards the row with speed 0, where scaling by cap / speed would divide zero by zero.
    EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
  }
}

TEST_F(VehicleTest, TowingLowersTheCapUnlessItWouldEmptyItAndResetRestoresIt) {
  struct Case {
    float speed;  // rating 0 to 100
    float take, cap;
  } cases[] = {{60, 2, 7}, {100, 2, 13}, {60, 9, 9}, {60, 20, 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.speed) + " - " + std::to_string(c.take));
    Fresh();
    PlayerCarRig rig = SettledCar(c.speed);
    const float full = c.speed / 100 * 15;
    EXPECT_FLOAT_EQ(rig.controller->MaxVelocityConst, full);
    EXPECT_FLOAT_EQ(rig.controller->maxAcceleration, c.speed / 100 * 70);
    rig.controller->Take_MaxVelocity_Of_Car(c.take);
    EXPECT_FLOAT_EQ(rig.controller->MAXVELOCITYVARIABLE(), c.cap);
    rig.controller->ResetMaxVelocity();
    EXPECT_FLOAT_EQ(rig.controller->MAXVELOCITYVARIABLE(), full);
  }
  // A cap of 2 or less is left alone.
  Fresh();
  PlayerCarRig rig = SettledCar();
  // Taking 2 from these caps would leave 0 and -0.5. Both sit at or below the point where nothing
  // may be taken.
  for (float cap : {2.0f, 1.5f}) {
    rig.controller->MAXVELOCITYVARIABLE(cap);
    rig.controller->Take_MaxVelocity_Of_Car(2);
    EXPECT_EQ(rig.controller->MAXVELOCITYVARIABLE(), cap);
  }
}

TEST_F(VehicleTest, MapMarkerFollowsTheCarAtItsOwnHeightPitchAndRoll) {
  PlayerCarRig rig = SettledCar();
  rig.mapIcon->SetParent(nullptr);  // also when it does not ride on the car
  rig.mapIcon->SetPositionAndRotation({-4, 25, 3}, engine::FromEuler({20, 0, 10}));
  rig.root->transform().SetPositionAndRotation({5, 0, 7}, engine::FromEuler({0, 40, 0}));
  Steps(1);
  // Read after the step, because the moved car may shift a little as it is simulated. The marker
  // has to match where the car is now, not the {5, 0, 7} it was put at.
  const Vector3 car = rig.root->transform().position();
  EXPECT_NEAR(rig.mapIcon->position().x, car.x, 1e-4f);
  EXPECT_NEAR(rig.mapIcon->position().y, 25, 1e-4f);
  EXPECT_NEAR(rig.mapIcon->position().z, car.z, 1e-4f);
  const Vector3 e = rig.mapIcon->eulerAngles();
  EXPECT_NEAR(e.x, 20, 1e-2f);
  // The heading is the one angle taken from the car. The pitch of 20 and roll of 10 are the
  // marker's own and must survive the update.
  EXPECT_NEAR(e.y, rig.root->transform().eulerAngles().y, 1e-2f);
  EXPECT_NEAR(e.z, 10, 1e-2f);
}

TEST_F(VehicleTest, WheelMeshesSitOnTheSimulatedWheels) {
  PlayerCarRig rig = SettledCar();
  // Steering and rolling together turn the wheels about two axes, so a mesh left in its rest pose
  // would fail the rotation check.
  Drive(0.5f, 1);
  Steps(40);
  for (const Wheel& wheel : rig.controller->LIST_WHEEL()) {
    Vector3 p;
    engine::Quaternion q;
    wheel.Wheel_Collider->GetWorldPose(p, q);
    // Posed in the frame's update, before this frame's end; the car has not moved since.
    EXPECT_LT(glm::length(wheel.Wheel_Model->transform().position() - p), 1e-3f);
    // A quaternion and its negative describe the same rotation, so the sign of the dot product is
    // dropped.
    EXPECT_GT(std::abs(glm::dot(wheel.Wheel_Model->transform().rotation(), q)), 0.9999f);
  }
}

TEST_F(VehicleTest, ReviveGoesBackOnTheNearestLaneUprightAndAtRest) {
  // Two streets 8 m wide: along x from the origin to a crossing at x 100, then along z.
  struct Case {
    const char* name;
    bool streets;
    Vector3 lostAt;
    Vector3 heading;
    Vector3 at;
    Vector3 facing;
  } cases[] = {
      {"mid-street, spun half sideways", true, {40, 0, 5}, {1, 0, 0.8f}, {40, 0, -2}, {1, 0, 0}},
      {"in the crossing, heading back: out of it and off its zebra",
       true,
       {99, 0, 3},
       {-1, 0, 0},
       {89.6f, 0, 2},
       {-1, 0, 0}},
      {"on the pavement of the street along z", true, {107, 0, 50}, {0, 0, 1}, {102, 0, 50}, {0, 0, 1}},
      {"no streets: the level's safe point", false, {40, 0, 5}, {1, 0, 0}, {30, 0, -12}, {1, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    PlayerCarRig rig = SettledCar();
    if (c.streets) {
      auto& graph = engine::GameObject::Create("Streets").AddComponent<StreetGraph>();
      graph.Nodes = {{0, 0, 0}, {100, 0, 0}, {100, 0, 100}};
      graph.Edges = {{0, 1}, {1, 2}};
      graph.Road_Width = 8;
    }
    engine::GameObject& level = engine::GameObject::Create("Level_1");
    engine::GameObject& safe = engine::GameObject::Create("Safe");
    safe.transform().SetPositionAndRotation({30, 0, -12}, engine::FromEuler({0, 90, 15}));
    auto& layout = level.AddComponent<LevelController>();
    layout.Point_Safe = engine::Ref<engine::Transform>(&safe.transform());
    // The level's safe point as the controller takes it when the level starts.
    LevelState& state = *LevelState::Current();
    state.safePosition = layout.Get_Position_Point_Safe_For_Car();
    state.safeRotation = layout.Get_Rotation_Point_Safe_For_Car();
    rig.root->transform().position(c.lostAt);
    rig.root->transform().forward(glm::normalize(c.heading));
    rig.controller->Car_Reviail();
    EXPECT_LT(glm::length(rig.root->transform().position() - c.at), 1e-3f);
    EXPECT_GT(glm::dot(rig.root->transform().forward(), c.facing), 0.9999f);
    EXPECT_NEAR(rig.root->transform().up().y, 1, 1e-4f);
    Steps(50);
    EXPECT_LT(glm::length(rig.root->transform().position() - c.at), 0.2f) << "it stays where it was put";
  }
}

TEST_F(VehicleTest, CarUserDrivesTheStockControllerFromTheRawAxesWhateverTheGate) {
  struct Case {
    const char* name;
    float throttle;
    int along;  // sign of the travel along the car's forward
  } cases[] = {{"forward", 1, +1}, {"foot brake from rest reverses", -1, -1}, {"no input", 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    PlayerCarRig rig = SettledCar();
    // The stock controller added next gets the same wheels and body, so the rig's own driving
    // model is switched off to keep the two from both setting the wheels.
    rig.controller->enabled(false);
    auto& stock = rig.root->AddComponent<StockCarController>();
    for (engine::WheelCollider* w : rig.wheels) stock.wheels.emplace_back(w);
    stock.body = engine::Ref<engine::Rigidbody>(rig.body);
    rig.root->AddComponent<CarUser>().cl = engine::Ref<StockCarController>(&stock);
    // The gate stays closed for every row, and the car is still expected to move, unlike under
    // CarController2, where a closed gate brakes.
    InputManager::IS_LOOP_INPUT = false;
    Drive(0, c.throttle);
    Steps(60);
    const float along = glm::dot(rig.body->velocity(), rig.root->transform().forward());
    EXPECT_EQ(along > 0.5f, c.along > 0) << along;
    EXPECT_EQ(along < -0.5f, c.along < 0) << along;
  }
}

}  // namespace
}  // namespace vehicle_testing
