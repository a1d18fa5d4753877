/*
 * Update puts the marker over its parent, then LateUpdate pulls it back if that lies outside the
 * circle, so the clamp works on the position set in the same frame.
 */
#include "game/vehicle/stay_inside.h"

#include "engine/core/reflection.h"

ENGINE_REFLECT(StayInside) {
  type.Base<engine::Behaviour>();
  type.Field("MinimapCam", &StayInside::MinimapCam)
      .Field("MinimapSize", &StayInside::MinimapSize)
      .Field("TempV3", &StayInside::TempV3);
}

void StayInside::Update() {
  const engine::Transform* parent = transform().parent();
  if (!parent) return;
  const engine::Vector3 over = parent->position();
  transform().position({over.x, transform().position().y, over.z});
}

void StayInside::LateUpdate() {
  if (!MinimapCam) return;
  TempV3 = MinimapCam->localPosition();
  TempV3.y -= 0.5f;
  const engine::Vector3 position = transform().position();
  const float distance = glm::length(position - TempV3);
  // Height counts in the distance too. With size 10 and distance 25, the marker lands 10 from
  // TempV3 in the same direction.
  if (distance > MinimapSize && distance > 0)
    transform().position(TempV3 + (position - TempV3) / distance * MinimapSize);
}
