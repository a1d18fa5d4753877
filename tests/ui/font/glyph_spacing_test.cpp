// The game's own font (assets/fonts) drawn the way the game draws labels, through the
// display's ImGui: every car name and every errand text, at the HUD's sizes, comes out
// with no gap inside a word ("Come t", "Patro l") wider than a fraction of a space.
#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ui_fixture.h"
#include "engine/core/scene_file.h"
#include "engine/render/platform.h"
#include "engine/ui/text.h"

namespace engine::testing {
namespace {

// Inside a word, the empty space between one letter's ink and the next stays under this
// share of the font's space: a seam or a stray advance there reads as a space. The font's
// space is narrow: two upright strokes side by side ("Hi") stand 0.53 of it apart, and the
// tightest gap between two words (";y") is 0.92 of it.
constexpr float kMostGapOfASpace = 0.7f;

struct Glyph {
  float x0, x1, y;  // left and right edges, top, in pixels
};

class GlyphSpacingTest : public UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    Assets::root(ERRAND_ASSETS_DIR);
    DisplayOptions o;
    o.drawHeadless = true;
    Display::Init(o);
  }
  void TearDown() override {
    Display::Shutdown();
    UITest::TearDown();
  }

  // The glyph boxes, left to right, of `text` drawn as one label `size` pixels high.
  std::vector<Glyph> Drawn(const std::string& text, int size) {
    Runtime::Reset();
    Canvas& canvas = MakeCanvas();
    Text& label = Add<Text>(canvas.transform(), "Label", {640, 360}, {1260, 700});
    label.text = text;
    label.fontSize = size;
    Runtime::Step(kFrame);
    Runtime::Step(kFrame);  // the overlay is installed during the first frame
    const ImDrawList& dl = *ImGui::GetBackgroundDrawList();
    std::vector<Glyph> glyphs;
    for (int v = 0; v + 3 < dl.VtxBuffer.Size; v += 4) {  // one quad a visible glyph
      float lo = dl.VtxBuffer[v].pos.x, hi = lo, top = dl.VtxBuffer[v].pos.y;
      for (int k = 1; k < 4; ++k) {
        lo = std::min(lo, dl.VtxBuffer[v + k].pos.x);
        hi = std::max(hi, dl.VtxBuffer[v + k].pos.x);
        top = std::min(top, dl.VtxBuffer[v + k].pos.y);
      }
      glyphs.push_back({lo, hi, top});
    }
    return glyphs;
  }

  // The width of a space at `size` pixels in the font the label was drawn with.
  static float Space(int size) {
    ImFont* font = ImGui::GetIO().Fonts->Fonts[0];
    return font->FindGlyph(' ')->AdvanceX * static_cast<float>(size) / font->FontSize;
  }
};

std::vector<std::string> GameTexts() {
  std::ifstream in(std::string(ERRAND_ASSETS_DIR) + "/city/gameplay.json");
  const nlohmann::json j = nlohmann::json::parse(in);
  std::vector<std::string> texts;
  for (const auto& car : j.at("catalogue")) texts.push_back(car.at("name").get<std::string>());
  for (const auto& level : j.at("levels"))
    for (const auto& zone : level.at("zones")) {
      texts.push_back(zone.at("title").get<std::string>());
      texts.push_back(zone.at("text").get<std::string>());
    }
  std::sort(texts.begin(), texts.end());
  texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
  return texts;
}

TEST_F(GlyphSpacingTest, NoWordOfAGameTextHasAGapInside) {
  const std::vector<std::string> texts = GameTexts();
  ASSERT_GT(texts.size(), 20u);
  for (int size : {17, 28, 44}) {  // the HUD's text sizes on a 720-line screen
    for (const std::string& text : texts) {
      SCOPED_TRACE("\"" + text + "\" at " + std::to_string(size) + " px");
      const std::vector<Glyph> glyphs = Drawn(text, size);
      std::size_t letters = 0;
      for (char c : text) letters += c != ' ';
      ASSERT_EQ(glyphs.size(), letters) << "one glyph a letter";
      const float space = Space(size);
      std::size_t g = 0;
      float widestInside = 0, narrowestBetween = 1e9f;
      for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == ' ') continue;
        std::size_t next = i + 1;
        while (next < text.size() && text[next] == ' ') ++next;
        if (next == text.size()) break;
        const float gap = glyphs[g + 1].x0 - glyphs[g].x1;
        if (glyphs[g + 1].y == glyphs[g].y) {  // not wrapped onto the next line
          if (next == i + 1)
            widestInside = std::max(widestInside, gap);
          else
            narrowestBetween = std::min(narrowestBetween, gap);
        }
        ++g;
        i = next - 1;
      }
      EXPECT_LT(widestInside, kMostGapOfASpace * space);
      // And the check can see a space: every gap between words is wider than that.
      if (narrowestBetween < 1e9f) EXPECT_GT(narrowestBetween, kMostGapOfASpace * space);
    }
  }
}

}  // namespace
}  // namespace engine::testing
