/*
 * Computes how many pixels one canvas unit takes and fits the canvas object to the screen with it.
 * FitScreen sets size and scale from the same factor, so the two cancel out to the full screen.
 * Enabling and disabling join the canvas to the UI system and take it out.
 */
#include "engine/ui/canvas.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/input/screen.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace engine {

ENGINE_ENUM(CanvasScaleMode, {"ConstantPixelSize", CanvasScaleMode::ConstantPixelSize},
            {"ScaleWithScreenSize", CanvasScaleMode::ScaleWithScreenSize});

ENGINE_REFLECT(Canvas) {
  type.Base<Behaviour>();
  type.Field("uiScaleMode", &Canvas::uiScaleMode)
      .Field("referenceResolution", &Canvas::referenceResolution)
      .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
      .Field("constantScaleFactor", &Canvas::constantScaleFactor)
      .Field("sortingOrder", &Canvas::sortingOrder);
}

float Canvas::ScaleFactorFor(Vector2 screen) const {
  // A zero or negative size would break the division or the logarithm below, so it falls back to
  // the constant factor, or to 1.
  if (uiScaleMode == CanvasScaleMode::ConstantPixelSize || referenceResolution.x <= 0 || referenceResolution.y <= 0 ||
      screen.x <= 0 || screen.y <= 0)
    return constantScaleFactor > 0 ? constantScaleFactor : 1.0f;
  const float w = std::log2(screen.x / referenceResolution.x);
  const float h = std::log2(screen.y / referenceResolution.y);
  // Blending logarithms balances doubling against halving: 1600x300 on an 800x600 reference gives
  // w = 1 and h = -1, so a match of 0.5 yields exactly 1.
  return std::exp2(Lerp(w, h, Clamp01(matchWidthOrHeight)));
}

float Canvas::scaleFactor() const { return ScaleFactorFor({float(Screen::width()), float(Screen::height())}); }

void Canvas::FitScreen(Vector2 screen) {
  RectTransform* rt = GetComponent<RectTransform>();
  if (!rt) rt = &gameObject().AddComponent<RectTransform>();
  const float s = ScaleFactorFor(screen);
  rt->anchorMin = rt->anchorMax = {0, 0};
  rt->pivot = {0.5f, 0.5f};
  // In canvas units: 1600x1200 at s = 2 becomes 800x600, which the local scale doubles again.
  rt->sizeDelta = screen / s;
  Transform& t = transform();
  t.localPosition({screen.x / 2, screen.y / 2, t.localPosition().z});
  t.localRotation(IdentityRotation());
  t.localScale({s, s, 1});
}

void Canvas::OnEnable() { UISystem::Join(*this); }
void Canvas::OnDisable() { UISystem::Leave(*this); }

}  // namespace engine
