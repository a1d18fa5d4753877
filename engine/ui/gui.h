// Immediate-mode labels: called from Behaviour::OnGUI every frame, drawn over everything
// that frame and forgotten. Rectangles here are in screen pixels from the TOP-left
// corner, as immediate-mode layouts are usually written.
#pragma once
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/draw_list.h"
#include "engine/ui/rect_transform.h"

namespace engine {

struct GUIStyle {
  int fontSize = 14;  // pixels
  TextAnchor alignment = TextAnchor::UpperLeft;
  Color textColor{1, 1, 1, 1};
  bool richText = true;
};

struct GUILabel {
  Rect position;  // from the top-left
  std::string text;
  GUIStyle style;
};

class GUI {
 public:
  static void Label(const Rect& position, const std::string& text, const GUIStyle& style = {});
  // This frame's labels so far (engine-internal and for tests).
  static const std::vector<GUILabel>& labels();
  // Adds the labels to a draw list, turned into bottom-left coordinates.
  static void Build(DrawList& out, int screenHeight);
  static void Clear();
};

}  // namespace engine
