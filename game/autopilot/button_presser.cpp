/*
 * Picks the first pressable button whose name is listed; Update clicks what Next picks, and both
 * share one record of press times, so either call delays the other.
 */
#include "game/autopilot/button_presser.h"

#include <algorithm>

#include "engine/core/active_registry.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/button.h"

namespace autopilot {

std::string ButtonPresser::Update(const std::vector<std::string>& names, double now) {
  engine::Button* button = Next(names, now);
  if (!button) return {};
  // A copy, since the click's handlers may destroy the button before the name is returned.
  const std::string name = button->gameObject().name();
  engine::Log::Info("Autopilot: pressing " + name);
  button->Click();
  return name;  // the press may have closed or opened panels: look again next time
}

engine::Button* ButtonPresser::Next(const std::vector<std::string>& names, double now) {
  for (engine::Button* button : engine::FindObjectsOfType<engine::Button>()) {
    const std::string& name = button->gameObject().name();
    if (std::find(names.begin(), names.end(), name) == names.end()) continue;
    if (!button->isActiveAndEnabled() || !button->IsInteractable()) continue;
    auto last = lastPressed_.find(name);
    // With the default 0.5, a name pressed at 10.0 is skipped at 10.4 and allowed at 10.5; buttons
    // sharing a name share the wait.
    if (last != lastPressed_.end() && now - last->second < interval_) continue;
    lastPressed_[name] = now;
    return button;
  }
  return nullptr;
}

}  // namespace autopilot
