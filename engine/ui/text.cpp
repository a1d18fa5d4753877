/*
 * Turns a label into a single text draw command, with run colours and fading settled, the font
 * size scaled and a box around its rectangle. Lines are not wrapped or placed here.
 */
#include "engine/ui/text.h"

#include <algorithm>

#include "engine/core/reflection.h"
#include "engine/core/transform.h"
#include "engine/ui/rect_transform.h"

namespace engine {

ENGINE_ENUM(TextAnchor, {"UpperLeft", TextAnchor::UpperLeft}, {"UpperCenter", TextAnchor::UpperCenter},
            {"UpperRight", TextAnchor::UpperRight}, {"MiddleLeft", TextAnchor::MiddleLeft},
            {"MiddleCenter", TextAnchor::MiddleCenter}, {"MiddleRight", TextAnchor::MiddleRight},
            {"LowerLeft", TextAnchor::LowerLeft}, {"LowerCenter", TextAnchor::LowerCenter},
            {"LowerRight", TextAnchor::LowerRight});

ENGINE_REFLECT(Text) {
  type.Base<Graphic>();
  type.Field("text", &Text::text)
      .Field("font", &Text::font)
      .Field("fontSize", &Text::fontSize)
      .Field("alignment", &Text::alignment)
      .Field("supportRichText", &Text::supportRichText);
}

void Text::Build(DrawList& out, float alpha) {
  if (text.empty()) return;
  Vector3 c[4];
  rectTransform().GetWorldCorners(c);
  DrawCommand cmd;
  cmd.kind = DrawCommand::Kind::Text;
  cmd.color = drawColor(alpha);
  // Plain runs start from the already faded colour, so the loop below skips them: at alpha 0.5
  // they would otherwise drop to 0.25.
  cmd.runs = supportRichText ? ParseRichText(text, cmd.color) : std::vector<TextRun>{{text, cmd.color}};
  // Tagged colours fade with the label.
  for (TextRun& run : cmd.runs)
    if (!(run.color == cmd.color)) run.color.a *= cmd.color.a;
  cmd.fontSize = float(fontSize) * transform().lossyScale().y;
  cmd.alignment = alignment;
  // Starts at one corner and widens over all four, so the box stays upright and encloses the
  // rectangle even when it is rotated or mirrored.
  cmd.boxMin = cmd.boxMax = Vector2(c[0]);
  for (auto& p : c) {
    cmd.boxMin = glm::min(cmd.boxMin, Vector2(p));
    cmd.boxMax = glm::max(cmd.boxMax, Vector2(p));
  }
  out.push_back(std::move(cmd));
}

}  // namespace engine
