/*
 * Gives a visible element its default look and hit area, both taken from its RectTransform: one
 * quad through the four world corners, and a point test. Subclasses may replace either.
 */
#include "engine/ui/graphic.h"

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/ui/rect_transform.h"

namespace engine {

ENGINE_REFLECT(Graphic) {
  type.Base<Behaviour>();
  type.Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);
}

RectTransform& Graphic::rectTransform() {
  if (RectTransform* rt = GetComponent<RectTransform>()) return *rt;
  // Building or hit testing can therefore add a component to the object.
  return gameObject().AddComponent<RectTransform>();
}

Color Graphic::drawColor(float alpha) const {
  // Group alpha scales only the alpha channel; the colour channels are not premultiplied.
  return {color.r * tint_.r, color.g * tint_.g, color.b * tint_.b, color.a * tint_.a * alpha};
}

void Graphic::Build(DrawList& out, float alpha) {
  Vector3 c[4];
  rectTransform().GetWorldCorners(c);
  DrawCommand cmd;
  cmd.kind = DrawCommand::Kind::Quad;
  cmd.color = drawColor(alpha);
  cmd.points = {Vector2(c[0]), Vector2(c[1]), Vector2(c[2]), Vector2(c[3])};
  out.push_back(std::move(cmd));
}

bool Graphic::HitTest(const Vector2& screen) { return rectTransform().ContainsScreenPoint(screen); }

}  // namespace engine
