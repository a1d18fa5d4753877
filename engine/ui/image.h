// A coloured rectangle or a picture, whole or filled by an amount: from one side
// (horizontal, vertical) or around the centre (radial, a clock hand sweeping 360 degrees).
#pragma once
#include <string>
#include <vector>

#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine {

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image final : public Graphic {
 public:
  std::string sprite;  // picture file under the assets folder; empty: plain colour
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  // Where the fill starts. Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top.
  // Radial360: 0 bottom, 1 right, 2 top, 3 left.
  int fillOrigin = 0;
  float fillAmount = 1;       // 0..1 (clamped)
  bool fillClockwise = true;  // Radial360

  // The filled part of `rect` as a polygon (a fan around the centre for Radial360, whose
  // first point is the centre); empty when nothing shows. Simple: the whole rectangle.
  std::vector<Vector2> FillShape(const Rect& rect) const;

  void Build(DrawList& out, float alpha) override;
};

}  // namespace engine
