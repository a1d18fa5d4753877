// A simulated body: the object's transform follows it after every physics step, and a
// transform moved by code moves it before the next one. Colliders on the object and its
// children form its shape. A kinematic body is moved only by code (transform,
// MovePosition, MoveRotation) and pushes dynamic bodies out of its way. A body moved in
// the fixed steps is drawn between its last two poses (engine/core/interpolation.h).
#pragma once
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

namespace physics_detail {
struct BodySlot;
class World;
}  // namespace physics_detail

enum class ForceMode {
  Force,          // newtons, spread over the next step
  Acceleration,   // metres per second squared, spread over the next step, mass ignored
  Impulse,        // newton seconds, at once
  VelocityChange  // metres per second, at once, mass ignored
};

// Axes the solver may not move or turn the body along (world axes); flags combine.
enum class RigidbodyConstraints : int {
  None = 0,
  FreezePositionX = 2,
  FreezePositionY = 4,
  FreezePositionZ = 8,
  FreezeRotationX = 16,
  FreezeRotationY = 32,
  FreezeRotationZ = 64,
  FreezePosition = 14,
  FreezeRotation = 112,
  FreezeAll = 126,
};
inline RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
inline bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
  return (static_cast<int>(set) & static_cast<int>(flag)) == static_cast<int>(flag);
}

class Rigidbody final : public Behaviour {
 public:
  ~Rigidbody() override;

  // Settings, read before every step: changes take effect at the next step.
  float mass = 1;             // kilograms, > 0
  float drag = 0;             // 1/s: each step velocity is divided by (1 + drag * step)
  float angularDrag = 0.05f;  // 1/s, the same for angular velocity
  float friction = 0.5f;      // of its surfaces; a contact's friction is the product of both sides'
  bool useGravity = true;
  bool isKinematic = false;
  Vector3 centerOfMass{0, 0, 0};  // metres, in the object's local axes from its origin
  RigidbodyConstraints constraints = RigidbodyConstraints::None;
  float maxAngularVelocity = 7;  // radians per second

  // Live state, in world space. Reads and writes go straight to the simulation.
  Vector3 velocity() const;  // metres per second
  void velocity(const Vector3& v);
  Vector3 angularVelocity() const;  // radians per second
  void angularVelocity(const Vector3& w);
  Vector3 position() const;  // the object's position
  Quaternion rotation() const;
  Vector3 worldCenterOfMass() const;
  Vector3 GetPointVelocity(const Vector3& worldPoint) const;

  void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
  void AddRelativeForce(const Vector3& localForce, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(const Vector3& force, const Vector3& worldPoint, ForceMode mode = ForceMode::Force);
  // Newton metres (Force), newton metre seconds (Impulse); about world axes.
  void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
  // Kinematic: the pose to reach at the next step. Dynamic: a teleport before it.
  void MovePosition(const Vector3& position);
  void MoveRotation(const Quaternion& rotation);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class physics_detail::World;
  physics_detail::BodySlot* slot_ = nullptr;
  // State kept while the body is not in the world.
  Vector3 velocity_{0, 0, 0};
  Vector3 angularVelocity_{0, 0, 0};
};

}  // namespace engine
