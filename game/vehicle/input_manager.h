// The input gate: quests and dialogs close it to freeze the player's driving input.
// The joystick reading that it gates comes with the car's driving model.
#pragma once

class InputManager {
 public:
  static inline bool IS_LOOP_INPUT = true;  // reset to true with the runtime
};
