/*
 * Checks ParseRichText against a table of inputs and expected runs, each a piece of text with its
 * colour and bold and italic flags, and checks that StripRichText returns the text without its
 * tags.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/rich_text.h"

namespace engine {
namespace {

TEST(RichTextTest, ColourTagsSplitTheTextIntoRuns) {
  // Each pair of hex digits is one channel over 255, and six digits leave alpha at 1.
  const Color white{1, 1, 1, 1}, red{1, 0, 0, 1}, sent{0, 0x92 / 255.0f, 0xcc / 255.0f, 1};
  // A fourth pair sets alpha: 80 in hex is 128, and 128 / 255 is about 0.5.
  const Color halfGreen{0, 1, 0, 0x80 / 255.0f};
  struct Case {
    const char* text;
    std::vector<TextRun> runs;
  } cases[] = {
      {"plain", {{"plain", white}}},
      {"<color=#0092cc>sent</color> ok", {{"sent", sent}, {" ok", white}}},
      {"a<color=#ff0000>b<color=#00ff0080>c</color>d</color>e",
       {{"a", white}, {"b", red}, {"c", halfGreen}, {"d", red}, {"e", white}}},
      {"<color=\"red\">x</color>", {{"x", red}}},
      {"<b>bold</b> <i>it</i>", {{"bold", white, true}, {" ", white}, {"it", white, false, true}}},
      {"<color=#ff0000></color>", {}},
      {"unclosed <color=#ff0000>rest", {{"unclosed ", white}, {"rest", red}}},
      // Not tags: shown as written.
      {"<color=#zz0000>x</color>", {{"<color=#zz0000>x</color>", white}}},
      {"</color> and </b>", {{"</color> and </b>", white}}},
      {"1 < 2 > 0 <size=3>", {{"1 < 2 > 0 <size=3>", white}}},
      {"<color=#ff00>short", {{"<color=#ff00>short", white}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseRichText(c.text, white), c.runs);
  }
  EXPECT_EQ(StripRichText("<color=#779933>recv</color>: <b>1</b>"), "recv: 1");
}

}  // namespace
}  // namespace engine
