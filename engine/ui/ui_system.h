// The frame's user-interface work, engine-internal. A system in Stage::PreUpdate (after
// input has read the frame's events, before Behaviour::Update) delivers the pointers'
// events (the mouse, and each finger on its own); in a window the overlay pass lays out every canvas and draws, so
// that changes made during the frame show in the same frame, and the pointer reads that
// layout. The pointer lays out itself when the tree or the screen changed since the last
// layout, and where no overlay ran (headless, unless the display is asked to draw) when it
// has a press to hit-test. Code that reads an element's placement headless between those
// calls RectTransform::Place or UISystem::Layout.
//
// Order: root canvases by sortingOrder (equal orders in the order they were enabled),
// inside a canvas parents before children and siblings in order. Later drawn is on top
// and is hit first.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/draw_list.h"

namespace engine {

class Canvas;
class GameObject;
class Graphic;

class UISystem {
 public:
  // Registers the frame system and the overlay pass, once; canvases and labels call it.
  static void Install();
  static bool installed();

  // Every active root canvas covers the screen; every rectangle is placed.
  static void Layout();
  // The overlay's pass before drawing: Layout, kept for the next pointer pass.
  static void LayoutToDraw();
  // How many layout passes have run, for tests and benchmarks.
  static std::uint64_t layoutPasses();
  // The objects whose elements lie under a screen point and block it, top-most first.
  static std::vector<GameObject*> RaycastAll(const Vector2& screen);
  // The top-most of those, or null.
  static GameObject* Raycast(const Vector2& screen);
  // Reads the mouse and the fingers from Input and sends the pointer events. The mouse SDL
  // makes from the first finger is left out: that finger is a pointer of its own.
  static void ProcessPointer();
  // Canvases, then this frame's immediate-mode labels.
  static void BuildDrawList(DrawList& out);

  // Pixels the pointer must travel from the press before a drag begins.
  static float dragThreshold();
  static void dragThreshold(float pixels);

  // Canvases join and leave as they are enabled and disabled.
  static void Join(Canvas& canvas);
  static void Leave(Canvas& canvas);
};

}  // namespace engine
