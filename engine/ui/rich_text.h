// Rich text: colour tags <color=#rrggbb>…</color> (also #rrggbbaa and a few colour
// names), bold <b> and italic <i>. Tags nest. Text that does not form a proper tag
// (unknown tag, bad colour, a closing tag with no opening one) is shown as written.
#pragma once
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct TextRun {
  std::string text;
  Color color;
  bool bold = false;
  bool italic = false;
  bool operator==(const TextRun&) const = default;
};

// Splits `text` into runs of one style; `base` is the colour outside any tag. Adjacent
// runs of the same style are merged; empty runs are dropped.
std::vector<TextRun> ParseRichText(const std::string& text, const Color& base);
// The text without its tags.
std::string StripRichText(const std::string& text);

// "#rgb"-style colour: #rrggbb or #rrggbbaa, or a name (red, green, blue, white, black,
// yellow, cyan, magenta, grey, gray, orange). False when it is none of these.
bool ParseHtmlColor(const std::string& text, Color& out);

}  // namespace engine
