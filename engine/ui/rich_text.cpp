/*
 * Turns marked-up text into runs of one colour, weight and slant. ParseRichText scans from left to
 * right and gathers literal characters in a pending string, which it flushes under the old style
 * whenever ApplyTag accepts a tag. ParseHtmlColor supplies the tag colours, and StripRichText
 * reuses the same parse, so both agree on what counts as a tag.
 */
#include "engine/ui/rich_text.h"

#include <cctype>
#include <utility>

namespace engine {
namespace {

// The cast to unsigned char is needed because std::tolower is undefined for negative values other
// than EOF, which a plain char can hold.
int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Bold and italic are depths, not flags: after two opening b tags and one closing one, text is
// still bold. The last colour is the current one; an empty stack means the base colour.
struct Style {
  std::vector<Color> colors;
  int bold = 0, italic = 0;
};

// Applies the tag `tag` (the text between < and >); false when it is no proper tag.
bool ApplyTag(const std::string& tag, Style& s) {
  if (tag == "b") return ++s.bold, true;
  if (tag == "i") return ++s.italic, true;
  if (tag == "/b") return s.bold > 0 && (--s.bold, true);
  if (tag == "/i") return s.italic > 0 && (--s.italic, true);
  if (tag == "/color") {
    if (s.colors.empty()) return false;
    s.colors.pop_back();
    return true;
  }
  const std::string prefix = "color=";
  if (tag.compare(0, prefix.size(), prefix) != 0) return false;
  std::string value = tag.substr(prefix.size());
  // Quotes go only as a matching pair; the size test keeps a lone quote from passing as both ends.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  Color c;
  // Each path that returns false leaves the style untouched. ParseRichText relies on this, since
  // it does not restore its copy after a refused tag.
  if (!ParseHtmlColor(value, c)) return false;
  s.colors.push_back(c);
  return true;
}

}  // namespace

bool ParseHtmlColor(const std::string& text, Color& out) {
  static const std::pair<const char*, Color> names[] = {
      {"red", {1, 0, 0, 1}},           {"green", {0, 0.5f, 0, 1}},  {"blue", {0, 0, 1, 1}},
      {"white", {1, 1, 1, 1}},         {"black", {0, 0, 0, 1}},     {"yellow", {1, 0.92f, 0.016f, 1}},
      {"cyan", {0, 1, 1, 1}},          {"magenta", {1, 0, 1, 1}},   {"grey", {0.5f, 0.5f, 0.5f, 1}},
      {"gray", {0.5f, 0.5f, 0.5f, 1}}, {"orange", {1, 0.65f, 0, 1}}};
  for (auto& [name, color] : names)
    if (text == name) return out = color, true;
  if (text.empty() || text[0] != '#' || (text.size() != 7 && text.size() != 9)) return false;
  float channel[4] = {1, 1, 1, 1};
  // The length check leaves six or eight digits, so i + 1 stays in range and k never passes 3.
  // "#ff8000" gives 255, 128 and 0, stored as 1, about 0.502 and 0, with alpha left at 1.
  for (std::size_t i = 1, k = 0; i < text.size(); i += 2, ++k) {
    const int hi = Hex(text[i]), lo = Hex(text[i + 1]);
    if (hi < 0 || lo < 0) return false;
    channel[k] = float(hi * 16 + lo) / 255.0f;
  }
  out = {channel[0], channel[1], channel[2], channel[3]};
  return true;
}

std::vector<TextRun> ParseRichText(const std::string& text, const Color& base) {
  std::vector<TextRun> runs;
  Style style;
  auto append = [&](const std::string& piece) {
    if (piece.empty()) return;
    TextRun run{piece, style.colors.empty() ? base : style.colors.back(), style.bold > 0, style.italic > 0};
    if (!runs.empty() && runs.back().color == run.color && runs.back().bold == run.bold &&
        runs.back().italic == run.italic)
      runs.back().text += piece;
    else
      runs.push_back(std::move(run));
  };
  std::string pending;
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == '<') {
      const std::size_t close = text.find('>', i + 1);
      if (close != std::string::npos) {
        Style before = style;
        if (ApplyTag(text.substr(i + 1, close - i - 1), style)) {
          std::swap(before, style);  // the text so far keeps the style it had
          append(pending);
          pending.clear();
          std::swap(before, style);
          i = close + 1;
          continue;
        }
      }
    }
    // A '<' that opens no proper tag lands here as a literal. Only one character is consumed, so a
    // proper tag starting inside the refused stretch is still found.
    pending += text[i++];
  }
  append(pending);
  return runs;
}

std::string StripRichText(const std::string& text) {
  std::string out;
  for (auto& run : ParseRichText(text, Color{})) out += run.text;
  return out;
}

}  // namespace engine
