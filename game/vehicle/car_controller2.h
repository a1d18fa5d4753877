// The player's car on four wheel colliders: joystick to motor torque on every wheel,
// steering of the front wheels, braking of the rear wheels while there is no throttle,
// a speed cap, the wheel meshes on the simulated wheels and the mini-map marker.
// Torques in newton metres, angles in degrees, speeds in metres per second.
#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/physics/rigidbody.h"
#include "game/vehicle/wheel.h"

class CarController2 : public engine::Behaviour {
 public:
  static constexpr float maxAccelerationCONST = 70.0f;  // torque factor per unit of car speed
  static constexpr float maxVelocityCONST = 15.0f;      // cap per unit of car speed
  static constexpr float kMaxSteerAngle = 30.0f;        // degrees at full lock, from kWideLockSpeed up
  // Below kTightLockSpeed full lock is kTightSteerAngle, so that a car crawling round a
  // corner turns in a tight circle and a short tap aims it; between the two speeds the
  // lock eases back to kMaxSteerAngle, so the car turns no sharper at racing speeds.
  static constexpr float kTightSteerAngle = 42.0f;
  static constexpr float kTightLockSpeed = 3.0f, kWideLockSpeed = 8.0f;  // m/s

  // Degrees of full lock at `speed` metres per second.
  static float SteerLock(float speed);

  float maxAcceleration = 20;  // replaced by SetUpSpeedForCar
  float AccelerationSensitivity = 500;
  std::vector<Wheel> List_Wheel;  // front-left, front-right, rear-left, rear-right
  engine::Ref<engine::Rigidbody> m_rigidbody;
  engine::Vector3 Center_Mass{0, 0, 0};  // in the car's local space
  float MaxVelocityVariable = 0;         // the cap now, m/s
  float MaxVelocityConst = 0;            // the cap ResetMaxVelocity restores; copied at start
  float Brake_Force = 0;                 // rear brake torque while there is no throttle
  float ip_X = 0, ip_Y = 0;              // this frame's input, for the physics steps
  engine::Ref<engine::Transform> Car_Map_Icon;

  const std::vector<Wheel>& LIST_WHEEL() const { return List_Wheel; }
  float MAXVELOCITYVARIABLE() const { return MaxVelocityVariable; }
  void MAXVELOCITYVARIABLE(float value) { MaxVelocityVariable = value; }

  // Per-car set-up from the catalogue's speed rating (0 to 100): torque factor, cap and
  // the cap that ResetMaxVelocity restores.
  void SetUpSpeedForCar(float speed);
  // Brakes the rear wheels and cuts their motor; an emergency stop (IS_PHANH_GAP) also
  // stops the body at once and holds the wheels.
  void Phanh_Xe(bool IS_PHANH_GAP);
  // Lowers the cap by `value` unless that would take it to 0 or below.
  void Take_MaxVelocity_Of_Car(float value);
  void ResetMaxVelocity();
  // Puts the car back on the road near where it was lost (streets::RevivePose), at rest;
  // in a scene without streets, on the level's safe point.
  void Car_Reviail();

 protected:
  void Start() override;
  void Update() override;
  void FixedUpdate() override;

 private:
  void PoseWheels();
  void MoveMapIcon();
};
