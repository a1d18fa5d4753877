// Lays text runs into a box: words wrap at spaces (and break at "\n"), and the font
// shrinks, down to half its size, until the lines fit the box's width and height. A
// single line may stand taller than its box, as one-line labels are often drawn.
// Built on a measuring function so that it runs without a font or a drawing library.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/draw_list.h"
#include "engine/ui/rich_text.h"

namespace engine {

// The width in pixels of `text` set at `fontSize` pixels; a line is fontSize tall.
using MeasureText = std::function<float(const std::string& text, float fontSize)>;

struct PlacedRun {
  std::string text;
  Color color;
  Vector2 at{0, 0};  // the run's top-left, in pixels from the box's top-left, y down
};

struct TextLayout {
  float fontSize = 0;
  std::vector<PlacedRun> runs;
  int lines = 0;
};

TextLayout LayoutText(const std::vector<TextRun>& runs, Vector2 boxSize, float fontSize, TextAnchor alignment,
                      const MeasureText& measure);

}  // namespace engine
