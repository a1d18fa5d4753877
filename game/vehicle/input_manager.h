// The player's driving input and its gate: quests and dialogs close the gate to freeze
// the input; while it is closed both axes read 0.
#pragma once

class InputManager {
 public:
  static inline float X = 0;                // steering of this frame: -1 full left, +1 full right
  static inline float Y = 0;                // throttle of this frame: negative drives backwards
  static inline bool IS_LOOP_INPUT = true;  // the gate; reset to true with the runtime

  // Reads the joystick's axes "Horizontal" and "Vertical" into X and Y, or 0 and 0 while
  // the gate is closed. The car's controller calls it first thing every frame.
  static void Update_Input();
};
