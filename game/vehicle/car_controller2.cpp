/*
 * Drives the car in two rhythms: Update reads the input once a frame into ip_X and ip_Y, poses the
 * wheel meshes and sets the rear brakes, and FixedUpdate turns the stored input into motor torque
 * and steering, then trims the body's velocity to the cap. That cap, MaxVelocityVariable, can be
 * lowered during play, and MaxVelocityConst keeps the value to go back to. SetUpSpeedForCar sets
 * both, and Start copies the first into the second.
 */
#include "game/vehicle/car_controller2.h"

#include <algorithm>
#include <limits>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "game/city/street_geometry.h"
#include "game/city/street_graph.h"
#include "game/base/level_state.h"
#include "game/vehicle/input_manager.h"

ENGINE_REFLECT(CarController2) {
  type.Base<engine::Behaviour>();
  type.Field("maxAcceleration", &CarController2::maxAcceleration)
      .Field("AccelerationSensitivity", &CarController2::AccelerationSensitivity)
      .Field("List_Wheel", &CarController2::List_Wheel)
      .Field("m_rigidbody", &CarController2::m_rigidbody)
      .Field("Center_Mass", &CarController2::Center_Mass)
      .Field("MaxVelocityVariable", &CarController2::MaxVelocityVariable)
      .Field("MaxVelocityConst", &CarController2::MaxVelocityConst)
      .Field("Brake_Force", &CarController2::Brake_Force)
      .Field("ip_X", &CarController2::ip_X)
      .Field("ip_Y", &CarController2::ip_Y)
      .Field("Car_Map_Icon", &CarController2::Car_Map_Icon)
      .Method("SetUpSpeedForCar", &CarController2::SetUpSpeedForCar)
      .Method("Phanh_Xe", &CarController2::Phanh_Xe)
      .Method("Take_MaxVelocity_Of_Car", &CarController2::Take_MaxVelocity_Of_Car)
      .Method("ResetMaxVelocity", &CarController2::ResetMaxVelocity)
      .Method("Car_Reviail", &CarController2::Car_Reviail);
}

void CarController2::Start() {
  MaxVelocityConst = MaxVelocityVariable;
  if (m_rigidbody)
    m_rigidbody->centerOfMass = Center_Mass;
  else
    engine::Log::Error("CarController2 on '" + name() + "': no m_rigidbody");
  // A wrong count is only logged; the loops run over whatever the list holds and pick wheels by
  // axle, not by index.
  if (List_Wheel.size() != 4)
    engine::Log::Error("CarController2 on '" + name() + "': List_Wheel holds " + std::to_string(List_Wheel.size()) +
                       " wheels, not 4");
}

void CarController2::Update() {
  // Must run before X and Y are read below, or the car would act on older input.
  InputManager::Update_Input();
  PoseWheels();
  ip_X = InputManager::X;
  ip_Y = InputManager::Y;
  if (ip_Y == 0) {
    Phanh_Xe(false);
  } else {
    // Brake torque stays on a wheel until it is set again, so what Phanh_Xe applied has to be
    // cleared once there is throttle.
    for (const Wheel& wheel : List_Wheel)
      if (wheel.axel == Axel::rear && wheel.Wheel_Collider) wheel.Wheel_Collider->brakeTorque = 0;
  }
  MoveMapIcon();
}

void CarController2::FixedUpdate() {
  // The step length is a factor of the torque: with maxAcceleration 35, sensitivity 500, full
  // throttle and a step of 0.02 s, each wheel gets 1 * 500 * 35 * 0.02 = 350. A negative ip_Y
  // drives backwards.
  const float torque = ip_Y * AccelerationSensitivity * maxAcceleration * engine::Time::fixedDeltaTime();
  for (const Wheel& wheel : List_Wheel)
    if (wheel.Wheel_Collider) wheel.Wheel_Collider->motorTorque = torque;
  const float steer = ip_X * SteerLock(m_rigidbody ? glm::length(m_rigidbody->velocity()) : 0.0f);
  // Closes half the remaining angle each physics step, so the wheels swing over instead of
  // snapping: towards 30 degrees from 0 they pass 15, 22.5 and 26.25.
  for (const Wheel& wheel : List_Wheel)
    if (wheel.axel == Axel::front && wheel.Wheel_Collider)
      wheel.Wheel_Collider->steerAngle = engine::Lerp(wheel.Wheel_Collider->steerAngle, steer, 0.5f);
  if (!m_rigidbody) return;
  const engine::Vector3 velocity = m_rigidbody->velocity();
  // Measures the whole velocity, vertical part included, and the cap shortens it without turning
  // it: (6, 0, 8) has speed 10, and a cap of 7.5 makes it (4.5, 0, 6).
  const float speed = glm::length(velocity);
  // A car at rest has no direction to rescale along (a cap of 0 would otherwise divide by 0).
  if (speed > 0 && speed >= MaxVelocityVariable) m_rigidbody->velocity(velocity / speed * MaxVelocityVariable);
}

float CarController2::SteerLock(float speed) {
  // At 5.5 m/s, t is 2.5 / 5 = 0.5 and the lock is 36 degrees; the clamp keeps it at 42 below the
  // range and at 30 above it.
  const float t = std::clamp((speed - kTightLockSpeed) / (kWideLockSpeed - kTightLockSpeed), 0.0f, 1.0f);
  return engine::Lerp(kTightSteerAngle, kMaxSteerAngle, t);
}

void CarController2::PoseWheels() {
  for (const Wheel& wheel : List_Wheel) {
    if (!wheel.Wheel_Collider || !wheel.Wheel_Model) continue;
    engine::Vector3 position;
    engine::Quaternion rotation;
    wheel.Wheel_Collider->GetWorldPose(position, rotation);
    wheel.Wheel_Model->transform().SetPositionAndRotation(position, rotation);
  }
}

void CarController2::MoveMapIcon() {
  if (!Car_Map_Icon) return;
  const engine::Vector3 car = transform().position();
  // The icon follows over the ground only; its own height is written back, and below only its
  // heading is taken from the car.
  Car_Map_Icon->position({car.x, Car_Map_Icon->position().y, car.z});
  const engine::Vector3 own = Car_Map_Icon->eulerAngles();
  Car_Map_Icon->eulerAngles({own.x, transform().eulerAngles().y, own.z});
}

// A rating of 80 gives s = 0.8, so a torque factor of 56 and a cap of 12 m/s.
void CarController2::SetUpSpeedForCar(float speed) {
  const float s = speed / 100.0f;
  maxAcceleration = s * maxAccelerationCONST;
  MaxVelocityVariable = s * maxVelocityCONST;
  // The cap a reset restores is this car's, whether or not Start has run yet.
  MaxVelocityConst = MaxVelocityVariable;
}

void CarController2::Phanh_Xe(bool IS_PHANH_GAP) {
  float brake = Brake_Force;
  if (IS_PHANH_GAP) {
    if (m_rigidbody) m_rigidbody->velocity(engine::vec3::zero);
    brake = std::numeric_limits<float>::infinity();
  }
  for (const Wheel& wheel : List_Wheel) {
    if (wheel.axel != Axel::rear || !wheel.Wheel_Collider) continue;
    wheel.Wheel_Collider->brakeTorque = brake;
    // Cuts the torque the last physics step left, so the motor does not work against the brake;
    // the front wheels are not touched here.
    wheel.Wheel_Collider->motorTorque = 0;
  }
}

// Repeated calls add up until ResetMaxVelocity: from a cap of 12, taking 5 leaves 7, and a further
// 7 or more is ignored.
void CarController2::Take_MaxVelocity_Of_Car(float value) {
  if (value < MaxVelocityVariable) MaxVelocityVariable -= value;
}

void CarController2::ResetMaxVelocity() { MaxVelocityVariable = MaxVelocityConst; }

void CarController2::Car_Reviail() {
  const StreetGraph* graph = StreetGraph::Get();
  const std::optional<streets::LanePose> lane = graph
                                                    ? streets::RevivePose(graph->Nodes, graph->Edges, graph->Road_Width,
                                                                          transform().position(), transform().forward())
                                                    : std::nullopt;
  if (lane) {
    transform().SetPositionAndRotation(lane->at, engine::LookRotation(lane->facing, engine::vec3::up));
  } else {
    // A scene without streets: the level's own safe point.
    if (const LevelState* level = LevelState::Current())
      transform().SetPositionAndRotation(level->safePosition, level->safeRotation);
    else
      engine::Log::Error("CarController2: revived outside a level, with no safe point; the car stays");
  }
  // Done even when the car could not be moved; otherwise it would carry its old speed and spin
  // into the new place.
  if (m_rigidbody) {
    m_rigidbody->velocity(engine::vec3::zero);
    m_rigidbody->angularVelocity(engine::vec3::zero);
  }
}
