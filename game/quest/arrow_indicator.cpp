#include "game/quest/arrow_indicator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/active_registry.h"
#include "engine/core/time.h"
#include "game/session/manager_object_gameplay.h"
#include "engine/core/reflection.h"
#include "engine/render/mesh_renderer.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tween.h"

ENGINE_REFLECT(ArrowIndicator) {
  type.Base<engine::Behaviour>();
  type.Field("color", &ArrowIndicator::color).Method("StartAnimation", &ArrowIndicator::StartAnimation);
}

void StartBobAndSpin(engine::Behaviour& owner) {
  namespace tw = engine::tween;
  engine::Transform& t = owner.transform();
  const float y0 = t.position().y;
  tw::NewSequence()
      .Append(tw::DOMoveY(t, y0 - 1, 0.5f))
      .Append(tw::DOMoveY(t, y0, 0.5f))
      .SetLoops(-1, tw::LoopType::Restart)
      .SetOwner(owner);
  tw::DOLocalRotate(t, {0, 360, 0}, 3.0f, tw::RotateMode::LocalAxisAdd)
      .SetEase(tw::Ease::Linear)
      .SetLoops(-1, tw::LoopType::Restart)
      .SetOwner(owner);
}

float ArrowIndicator::SizeFor(float distance) {
  constexpr float kNear = 8, kFar = 18, kSmallest = 0.1f;
  return kSmallest + (1 - kSmallest) * std::clamp((distance - kNear) / (kFar - kNear), 0.0f, 1.0f);
}

void ArrowIndicator::Update() {
  const auto* objects = engine::FindObjectOfType<ManagerObjectGameplay>();
  const engine::Transform* car = objects ? objects->Car_Transform.get() : nullptr;
  if (!car) return;
  const engine::Vector3 d = car->position() - transform().position();
  const float wanted = SizeFor(std::sqrt(d.x * d.x + d.z * d.z));
  const float now = transform().localScale().x;
  const float size = now + (wanted - now) * std::clamp(engine::Time::deltaTime() * 8, 0.0f, 1.0f);
  transform().localScale({size, size, size});
}

void ArrowIndicator::StartAnimation() {
  StartBobAndSpin(*this);
  if (auto* renderer = GetComponent<engine::MeshRenderer>()) renderer->material.color = color;
}
