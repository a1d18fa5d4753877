// A text label: the text (with rich-text colour tags unless switched off), font size in
// canvas units, colour and alignment inside its rectangle.
#pragma once
#include <string>

#include "engine/ui/graphic.h"

namespace engine {

class Text final : public Graphic {
 public:
  std::string text;
  std::string font;   // font name; empty: the default font
  int fontSize = 14;  // canvas units
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool supportRichText = true;

  Text() { raycastTarget = false; }  // labels do not catch touches unless asked to
  void Build(DrawList& out, float alpha) override;
};

}  // namespace engine
