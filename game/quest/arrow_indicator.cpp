#include "game/quest/arrow_indicator.h"

#include "engine/core/game_object.h"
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

void ArrowIndicator::StartAnimation() {
  StartBobAndSpin(*this);
  if (auto* renderer = GetComponent<engine::MeshRenderer>()) renderer->material.color = color;
}
