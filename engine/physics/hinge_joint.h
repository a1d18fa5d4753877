// A hinge between this object's Rigidbody and a connected body (or the world when
// none is set). The connected body may be set or changed at run time; the joint follows
// at the next step. When the connected body is disabled or destroyed the joint lets go
// until another body is connected.
#pragma once
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

class Rigidbody;
namespace physics_detail {
struct JointSlot;
class World;
}  // namespace physics_detail

struct JointLimits {
  float min = 0;  // degrees
  float max = 0;  // degrees
};

class HingeJoint final : public Behaviour {
 public:
  ~HingeJoint() override;

  Ref<Rigidbody> connectedBody;
  Vector3 anchor{0, 0, 0};  // metres, in this object's local space
  Vector3 axis{1, 0, 0};    // in this object's local space
  // When true the connected anchor is taken from where the anchor is when the joint is
  // made, and written to `connectedAnchor`.
  bool autoConfigureConnectedAnchor = true;
  Vector3 connectedAnchor{0, 0, 0};  // local to the connected body's object, else world
  bool useLimits = false;
  JointLimits limits;

  // Turn of this body about the axis relative to the connected one, in degrees.
  float angle() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class physics_detail::World;
  physics_detail::JointSlot* slot_ = nullptr;
};

}  // namespace engine
