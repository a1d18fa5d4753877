/*
 * Stops game time on Escape by setting the time scale to 0, and draws two centred labels until a
 * second press brings the saved scale back.
 */
#include "app/pause_toggle.h"

#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/input/screen.h"
#include "engine/ui/gui.h"

namespace app {

void PauseToggle::Update() {
  if (!engine::Input::GetKeyDown(engine::KeyCode::Escape)) return;
  paused_ = !paused_;
  if (paused_) {
    // Read before it is set to 0; the other way round, the pause would save 0 and never end.
    resumeScale_ = engine::Time::timeScale();
    engine::Time::timeScale(0);
  } else {
    engine::Time::timeScale(resumeScale_);
  }
}

void PauseToggle::OnGUI() {
  if (!paused_) return;
  engine::GUIStyle style;
  style.fontSize = 36;
  style.alignment = engine::TextAnchor::MiddleCenter;
  const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
  engine::GUI::Label({0, h / 2 - 60, w, 50}, "Paused", style);
  style.fontSize = 18;
  engine::GUI::Label({0, h / 2 - 10, w, 30}, "Press Escape to go on", style);
}

// The time scale outlives this component, so destroying it during a pause would otherwise leave
// the game stopped.
void PauseToggle::OnDestroy() {
  if (paused_) engine::Time::timeScale(resumeScale_);
}

}  // namespace app
