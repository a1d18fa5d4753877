/*
 * Update smooths the frame time and OnGUI draws it through Text; FPSDISPLAY inherits both and
 * changes only the colour.
 */
#include "game/misc/display_fps.h"

#include <cstdio>

#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/input/screen.h"
#include "engine/ui/gui.h"

ENGINE_REFLECT(DisplayFPS) {
  type.Base<engine::Behaviour>();
  type.Field("deltaTime", &DisplayFPS::deltaTime);
}

ENGINE_REFLECT(FPSDISPLAY) {
  type.Base<engine::Behaviour>();
  type.Field("deltaTime", &FPSDISPLAY::deltaTime);
}

std::string DisplayFPS::Text(float seconds) {
  char text[64];
  // A time of zero prints 0 fps instead of dividing by it; 0.02 gives "20.0 ms (50 fps)".
  std::snprintf(text, sizeof text, "%.1f ms (%.0f fps)", seconds * 1000.0, seconds > 0 ? 1.0 / seconds : 0.0);
  return text;
}

// Each frame closes a tenth of the gap. Starting from 0, a first frame of 20 ms reads as 2 ms, so
// early figures look too fast.
void DisplayFPS::Update() {
  // Real time: the overlay keeps measuring while the game is paused.
  deltaTime += (engine::Time::unscaledDeltaTime() - deltaTime) * 0.1f;
}

void DisplayFPS::OnGUI() {
  const int w = engine::Screen::width(), h = engine::Screen::height();
  engine::GUIStyle style;
  style.fontSize = h * 2 / 100;
  style.alignment = engine::TextAnchor::UpperRight;
  style.textColor = textColor;
  engine::GUI::Label({0, 0, static_cast<float>(w), static_cast<float>(style.fontSize)}, Text(deltaTime), style);
}
