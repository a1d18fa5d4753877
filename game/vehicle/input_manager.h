// The player's driving input and its gate: quests and dialogs close the gate to freeze
// the input; while it is closed both axes read 0.
#pragma once
#include <functional>

class InputManager {
 public:
  static inline float X = 0;                // steering of this frame: -1 full left, +1 full right
  static inline float Y = 0;                // throttle of this frame: negative drives backwards
  static inline bool IS_LOOP_INPUT = true;  // the gate, read here; written by Gate alone

  // Reads the joystick's axes "Horizontal" and "Vertical" into X and Y, or 0 and 0 while
  // the gate is closed. The car's controller calls it first thing every frame.
  static void Update_Input();

  // Opens or closes the gate: a completed quest's dialog closes it, the dialog's buttons,
  // the end of the gameplay scene and the runtime's reset open it.
  static void Gate(bool open) { IS_LOOP_INPUT = open; }

  // A replay's axes in place of the joystick's (returns false when it has none), and a
  // listener to the axes read (a recorder of runs). Both empty in play; reset with the
  // runtime.
  static inline std::function<bool(float& x, float& y)> Replayed;
  static inline std::function<void(float x, float y)> OnRead;
};
