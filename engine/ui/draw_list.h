// What the UI draws in one frame, in screen pixels from the bottom-left, back to front.
// Built without any drawing library, so that layout and drawing can be checked
// headless; the overlay pass hands it to the drawing back end.
#pragma once
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/rich_text.h"

namespace engine {

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

struct DrawCommand {
  enum class Kind {
    Quad,    // points: the four corners (lower-left, upper-left, upper-right, lower-right)
    Fan,     // points: the centre, then the rim in order; a filled fan
    Circle,  // center, radius
    Text     // the runs laid into the box [boxMin, boxMax]
  };
  Kind kind = Kind::Quad;
  Color color;
  std::vector<Vector2> points;
  std::string picture;  // a Quad textured with this picture file, when not empty
  Vector2 center{0, 0};
  float radius = 0;
  std::vector<TextRun> runs;
  float fontSize = 14;  // pixels
  TextAnchor alignment = TextAnchor::UpperLeft;
  Vector2 boxMin{0, 0}, boxMax{0, 0};
};

using DrawList = std::vector<DrawCommand>;

}  // namespace engine
