/*
 * Animates the zone markers in two independent ways: tweens that run on their own once started,
 * and a scale that follows the car's distance on each update. ArrowIndicator scales itself, while
 * ZoneEffectNearCar scales its children and switches its particles; both use CarDistance, SizeFor
 * and EaseScaleTo. The tweens write height and rotation and the updates write scale, so neither
 * overwrites the other. With no car, an update changes nothing.
 */
#include "game/quest/arrow_indicator.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/game_object.h"
#include "engine/core/active_registry.h"
#include "engine/core/time.h"
#include "game/session/manager_object_gameplay.h"
#include "engine/core/reflection.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tween.h"

ENGINE_REFLECT(ArrowIndicator) {
  type.Base<engine::Behaviour>();
  type.Field("color", &ArrowIndicator::color).Method("StartAnimation", &ArrowIndicator::StartAnimation);
}

void StartBobAndSpin(engine::Behaviour& owner) {
  namespace tw = engine::tween;
  engine::Transform& t = owner.transform();
  // Read once, so both moves aim at fixed heights and the endless loop does not drift.
  const float y0 = t.position().y;
  tw::NewSequence()
      .Append(tw::DOMoveY(t, y0 - 1, 0.5f))
      .Append(tw::DOMoveY(t, y0, 0.5f))
      .SetLoops(-1, tw::LoopType::Restart)
      .SetOwner(owner);
  // 360 degrees is the same orientation as 0, so the turn is added rather than aimed at. Linear
  // easing keeps the speed even where one loop meets the next.
  tw::DOLocalRotate(t, {0, 360, 0}, 3.0f, tw::RotateMode::LocalAxisAdd)
      .SetEase(tw::Ease::Linear)
      .SetLoops(-1, tw::LoopType::Restart)
      .SetOwner(owner);
}

// Linear between the two limits: at 13 m the fraction is 0.5 and the size 0.1 + 0.9 * 0.5 = 0.55.
float ArrowIndicator::SizeFor(float distance) {
  constexpr float kNear = 8, kFar = 18, kSmallest = 0.1f;
  return kSmallest + (1 - kSmallest) * std::clamp((distance - kNear) / (kFar - kNear), 0.0f, 1.0f);
}

namespace {

// The car's distance over the ground from t, or nothing when there is no car.
std::optional<float> CarDistance(const engine::Transform& t) {
  const auto* objects = engine::FindObjectOfType<ManagerObjectGameplay>();
  const engine::Transform* car = objects ? objects->Car_Transform.get() : nullptr;
  if (!car) return std::nullopt;
  // Height is left out of the distance, so the bob does not disturb the size.
  const engine::Vector3 d = car->position() - t.position();
  return std::sqrt(d.x * d.x + d.z * d.z);
}

void EaseScaleTo(engine::Transform& t, float wanted) {
  const float now = t.localScale().x;
  // Closes part of the gap per frame: at 0.02 s that is 16%, taking 1 toward 0.1 to 0.856. The
  // clamp makes frames longer than 0.125 s land on the wanted size instead of overshooting it.
  const float size = now + (wanted - now) * std::clamp(engine::Time::deltaTime() * 8, 0.0f, 1.0f);
  t.localScale({size, size, size});
}

}  // namespace

void ArrowIndicator::Update() {
  if (const auto distance = CarDistance(transform())) EaseScaleTo(transform(), SizeFor(*distance));
}

void ZoneEffectNearCar::Update() {
  const auto distance = CarDistance(transform());
  if (!distance) return;
  if (auto* particles = GetComponent<engine::ParticleSystem>()) {
    // The state tests skip Stop once emission has ended and Play while the system is already
    // playing, rather than repeating them on each frame.
    const bool near = *distance < kNear;
    if (near && particles->isEmitting()) particles->Stop();
    if (!near && !particles->isPlaying()) particles->Play();
  }
  for (engine::Transform* child : transform().children()) EaseScaleTo(*child, ArrowIndicator::SizeFor(*distance));
}

void ArrowIndicator::StartAnimation() {
  StartBobAndSpin(*this);
  if (auto* renderer = GetComponent<engine::MeshRenderer>()) renderer->material.color = color;
}
