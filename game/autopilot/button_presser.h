// Presses the on-screen buttons a player would press, found by their objects' names:
// a shown, enabled and interactable button gets its click bindings invoked, as a tap on
// it would. Each name is pressed at most once per `interval` seconds, so that a panel
// has time to close.
#pragma once
#include <map>
#include <string>
#include <vector>

namespace engine {
class Button;
}

namespace autopilot {

class ButtonPresser {
 public:
  explicit ButtonPresser(double interval = 0.5) : interval_(interval) {}

  // Presses one of the named buttons shown now, if any; `now` is a clock in seconds.
  // Returns the name pressed, or an empty string.
  std::string Update(const std::vector<std::string>& names, double now);
  // The button Update would press now, counted as pressed but not clicked: for a
  // driver that taps it itself.
  engine::Button* Next(const std::vector<std::string>& names, double now);

 private:
  double interval_;
  std::map<std::string, double> lastPressed_;
};

}  // namespace autopilot
