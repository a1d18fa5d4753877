// The root of a user-interface tree drawn over the 3D image. A root canvas covers the
// screen: its scale factor turns canvas units into pixels, so that a layout made for the
// reference resolution fits any screen.
#pragma once
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };

class Canvas final : public Behaviour {
 public:
  CanvasScaleMode uiScaleMode = CanvasScaleMode::ScaleWithScreenSize;
  Vector2 referenceResolution{800, 600};  // pixels the layout was made for
  // 0 fits the width, 1 the height, in between blends the two (on a log scale).
  float matchWidthOrHeight = 0;
  float constantScaleFactor = 1;  // ConstantPixelSize: pixels per canvas unit
  int sortingOrder = 0;           // higher draws on top and is hit first

  // Pixels per canvas unit for a screen of this size.
  float ScaleFactorFor(Vector2 screenPixels) const;
  // For the current screen.
  float scaleFactor() const;
  // Sets the canvas object's rectangle, position and scale to cover the screen.
  void FitScreen(Vector2 screenPixels);

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
