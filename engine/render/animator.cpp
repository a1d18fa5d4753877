/*
 * Turns the states idle, walk and die into rotations of named child transforms. SetTrigger only
 * switches the state; Update advances the walk phase, swing scale and tilt; LateUpdate finds the
 * parts on its first run and poses them from those values.
 */
#include "engine/render/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace engine {

ENGINE_REFLECT(Animator) {
  type.Base<Behaviour>();
  type.Field("speed", &Animator::speed)
      .Field("walkCycleSeconds", &Animator::walkCycleSeconds)
      .Field("swingDegrees", &Animator::swingDegrees)
      .Field("fallSeconds", &Animator::fallSeconds)
      .Method("SetTrigger", &Animator::SetTrigger);
}

namespace {

// Depth first, without testing the root: a match deep under an earlier child wins over a later
// direct child.
Transform* FindByName(Transform& t, const std::string& name) {
  for (Transform* child : t.children()) {
    if (child->name() == name) return child;
    if (Transform* found = FindByName(*child, name)) return found;
  }
  return nullptr;
}

constexpr float kSwingEaseSeconds = 0.15f;

}  // namespace

void Animator::SetTrigger(const std::string& name) {
  if (name == "idle") {
    state_ = State::Idle;
  } else if (name == "walk") {
    // A repeated "walk" keeps the phase, so the limbs don't jump back to the start of the cycle.
    if (state_ != State::Walk) phase_ = 0;
    state_ = State::Walk;
  } else if (name == "die") {
    state_ = State::Die;
  } else {
    Log::Warning("Animator on '" + gameObject().name() + "': no trigger named '" + name + "' (idle, walk, die)");
    return;
  }
  // Leaving "die" stands the body up at once, while a repeated "die" keeps the tilt reached so
  // far.
  if (state_ != State::Die) tilt_ = 0;
}

std::string Animator::stateName() const {
  switch (state_) {
    case State::Walk: return "walk";
    case State::Die: return "die";
    default: return "idle";
  }
}

float Animator::limbSwing() const {
  const float cycle = std::max(walkCycleSeconds, 1e-3f);
  // At 0.2 s into a 0.8 s cycle the sine is 1, so a full scale gives the whole 35 degrees.
  return swingDegrees * swingScale_ * std::sin(phase_ / cycle * 6.2831853f);
}

void Animator::Update() {
  const float dt = Time::deltaTime() * std::max(speed, 0.0f);
  const float target = state_ == State::Walk ? 1.0f : 0.0f;
  const float ease = dt / kSwingEaseSeconds;
  swingScale_ = swingScale_ < target ? std::min(target, swingScale_ + ease) : std::max(target, swingScale_ - ease);
  // The phase runs on after walking stops until the swing has faded out, so the limbs settle while
  // still moving.
  if (swingScale_ > 0) phase_ = std::fmod(phase_ + dt, std::max(walkCycleSeconds, 1e-3f));
  // With fallSeconds at 0.4, a step of 0.1 s adds 22.5 degrees; zero or less lies down at once.
  if (state_ == State::Die) tilt_ = fallSeconds > 0 ? std::min(90.0f, tilt_ + 90.0f * dt / fallSeconds) : 90.0f;
}

void Animator::Bind() {
  // Set before the search, so a missing part is not looked for again each frame.
  bound_ = true;
  auto bind = [this](Part& p, const char* name) {
    if (Transform* t = FindByName(transform(), name)) {
      p.transform = Ref<Transform>(t);
      // Poses start from this stored rotation, so they replace one another instead of adding up.
      p.rest = t->localRotation();
      p.bound = true;
    }
  };
  bind(body_, "Body");
  bind(leftArm_, "LeftArm");
  bind(rightArm_, "RightArm");
  bind(leftLeg_, "LeftLeg");
  bind(rightLeg_, "RightLeg");
}

void Animator::Pose(Part& part, float degrees) {
  if (!part.bound) return;
  if (Transform* t = part.transform.get()) t->localRotation(part.rest * AngleAxis(degrees, vec3::right));
}

void Animator::LateUpdate() {
  if (!bound_) Bind();
  const float swing = limbSwing();
  Pose(leftLeg_, swing);
  Pose(rightLeg_, -swing);
  Pose(leftArm_, -swing);
  Pose(rightArm_, swing);
  Pose(body_, tilt_);
}

}  // namespace engine
