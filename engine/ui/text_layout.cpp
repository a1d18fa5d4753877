#include "engine/ui/text_layout.h"

#include <algorithm>

namespace engine {
namespace {

constexpr float kShrinkStep = 0.92f;  // each try is this much smaller than the last
constexpr float kSmallest = 0.5f;     // of the asked size
constexpr float kSlack = 0.5f;        // pixels of rounding forgiven in the fit

// A word is every letter between two spaces, whatever its colours.
struct Piece {
  std::string text;
  Color color;
};
struct Word {
  std::vector<Piece> pieces;
  int spacesBefore = 0;
  bool breakBefore = false;  // a "\n" came before it
};

std::vector<Word> SplitWords(const std::vector<TextRun>& runs) {
  std::vector<Word> words;
  int spaces = 0;
  bool lineBreak = false;
  bool inWord = false;
  for (const TextRun& run : runs) {
    for (char c : run.text) {
      if (c == ' ' || c == '\t') {
        ++spaces;
        inWord = false;
      } else if (c == '\n') {
        lineBreak = true;
        spaces = 0;
        inWord = false;
      } else {
        if (!inWord) {
          words.push_back({{}, spaces, lineBreak});
          spaces = 0;
          lineBreak = false;
          inWord = true;
        }
        std::vector<Piece>& pieces = words.back().pieces;
        if (pieces.empty() || !(pieces.back().color == run.color)) pieces.push_back({"", run.color});
        pieces.back().text += c;
      }
    }
    // A run's end is no word's end: "<b>Com</b>et" is one word.
  }
  return words;
}

struct Line {
  std::vector<Piece> pieces;
  float width = 0;
};

// Pieces of one colour in a row are drawn as one: no seams inside a word.
void Append(Line& line, const Piece& p) {
  if (!line.pieces.empty() && line.pieces.back().color == p.color)
    line.pieces.back().text += p.text;
  else
    line.pieces.push_back(p);
}

struct Attempt {
  std::vector<Line> lines;
  float widest = 0;
};

Attempt Wrap(const std::vector<Word>& words, float boxWidth, float size, const MeasureText& measure) {
  Attempt a;
  a.lines.emplace_back();
  const float space = measure(" ", size);
  for (const Word& w : words) {
    float width = 0;
    for (const Piece& p : w.pieces) width += measure(p.text, size);
    Line* line = &a.lines.back();
    const bool wraps = boxWidth > 0 && !line->pieces.empty() && line->width + space * w.spacesBefore + width > boxWidth;
    if (w.breakBefore || wraps) {
      a.lines.emplace_back();
      line = &a.lines.back();
    } else if (!line->pieces.empty() && w.spacesBefore > 0) {
      Append(*line, {std::string(w.spacesBefore, ' '), line->pieces.back().color});
      line->width += space * w.spacesBefore;
    }
    for (const Piece& p : w.pieces) Append(*line, p);
    line->width += width;
  }
  for (Line& line : a.lines) {
    // Measured again whole, so that kerning across the pieces is counted.
    float width = 0;
    for (const Piece& p : line.pieces) width += measure(p.text, size);
    line.width = width;
    a.widest = std::max(a.widest, width);
  }
  return a;
}

bool Fits(const Attempt& a, Vector2 box, float size) {
  const bool wide = a.widest <= box.x + kSlack;
  const bool tall = a.lines.size() == 1 || float(a.lines.size()) * size <= box.y + kSlack;
  return wide && tall;
}

}  // namespace

TextLayout LayoutText(const std::vector<TextRun>& runs, Vector2 boxSize, float fontSize, TextAnchor alignment,
                      const MeasureText& measure) {
  TextLayout out;
  if (fontSize <= 0) return out;
  const std::vector<Word> words = SplitWords(runs);
  float size = fontSize;
  Attempt a = Wrap(words, boxSize.x, size, measure);
  const bool sized = boxSize.x > 0 && boxSize.y > 0;
  while (sized && !Fits(a, boxSize, size) && size > fontSize * kSmallest) {
    size = std::max(size * kShrinkStep, fontSize * kSmallest);
    a = Wrap(words, boxSize.x, size, measure);
  }

  const int column = static_cast<int>(alignment) % 3, row = static_cast<int>(alignment) / 3;
  const float height = float(a.lines.size()) * size;
  float y = (boxSize.y - height) * 0.5f * float(row);
  for (const Line& line : a.lines) {
    float x = (boxSize.x - line.width) * 0.5f * float(column);
    for (const Piece& p : line.pieces) {
      out.runs.push_back({p.text, p.color, {x, y}});
      x += measure(p.text, size);
    }
    y += size;
  }
  out.fontSize = size;
  out.lines = static_cast<int>(a.lines.size());
  return out;
}

}  // namespace engine
