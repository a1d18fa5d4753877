#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/text_layout.h"

namespace engine {
namespace {

// Every character is half the font size wide.
float HalfEm(const std::string& text, float size) { return float(text.size()) * size * 0.5f; }

std::vector<std::string> Lines(const TextLayout& layout) {
  std::vector<std::string> lines;
  float y = -1;
  for (const PlacedRun& r : layout.runs) {
    if (r.at.y != y) lines.emplace_back();
    y = r.at.y;
    lines.back() += r.text;
  }
  return lines;
}

TEST(TextLayoutTest, WrapsAtSpacesAndShrinksToFitItsBox) {
  const Color white{1, 1, 1, 1};
  struct Case {
    const char* name;
    std::string text;
    Vector2 box;
    float wantSize;
    std::vector<std::string> lines;
  } cases[] = {
      {"fits on one line", "Go now", {100, 20}, 20, {"Go now"}},
      {"wraps where the box ends",
       "Stop on the street past the park",
       {120, 80},
       20,
       {"Stop on the", "street past", "the park"}},
      {"explicit line break", "one\ntwo", {100, 60}, 20, {"one", "two"}},
      // Two lines of 20 do not fit 30 pixels: the font shrinks until one line takes it.
      {"shrinks a sentence into a short box", "Turn right now", {120, 30}, 16.93f, {"Turn right now"}},
      // A word never breaks: the font shrinks until the word fits the width.
      {"shrinks a long word", "Supercalifragilistic", {150, 20}, 14.33f, {"Supercalifragilistic"}},
      // Half the size at the least, even if it still does not fit.
      {"stops at half the size", "Supercalifragilistic", {40, 20}, 10, {"Supercalifragilistic"}},
      {"a box with no size never wraps", "a b c d", {0, 0}, 20, {"a b c d"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TextLayout layout = LayoutText({{c.text, white}}, c.box, 20, TextAnchor::UpperLeft, HalfEm);
    EXPECT_NEAR(layout.fontSize, c.wantSize, 0.01f);
    EXPECT_EQ(Lines(layout), c.lines);
  }
}

TEST(TextLayoutTest, ColouredPiecesOfOneWordStayTogetherAndAlign) {
  const Color white{1, 1, 1, 1}, gold{1, 0.8f, 0.2f, 1};
  // "Com" + "et" in one colour is drawn as one run, so that no seam opens inside it.
  const std::vector<TextRun> runs = {{"Come", white}, {"t wins", white}, {" gold", gold}};
  const TextLayout layout = LayoutText(runs, {100, 40}, 20, TextAnchor::MiddleCenter, HalfEm);
  ASSERT_EQ(Lines(layout), (std::vector<std::string>{"Comet wins", "gold"}));
  ASSERT_EQ(layout.runs.size(), 2u);
  EXPECT_EQ(layout.runs[0].text, "Comet wins");
  // Centred: each line sits in the middle of the box, the two lines fill its height.
  EXPECT_FLOAT_EQ(layout.runs[0].at.x, 0);
  EXPECT_FLOAT_EQ(layout.runs[0].at.y, 0);
  EXPECT_FLOAT_EQ(layout.runs[1].at.x, 30);
  EXPECT_FLOAT_EQ(layout.runs[1].at.y, 20);
  EXPECT_TRUE(layout.runs[1].color == gold);
}

}  // namespace
}  // namespace engine
