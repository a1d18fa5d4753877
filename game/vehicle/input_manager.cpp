/*
 * Fills the two driving axes on each call: a replay is asked first, the joystick answers when
 * there is none or it declines, and a listener then hears the result.
 */
#include "game/vehicle/input_manager.h"

#include "engine/core/runtime.h"
#include "engine/input/input.h"

namespace {
// The comma expression registers the reset during static initialisation and yields true for the
// constant.
[[maybe_unused]] const bool inputManagerResetRegistered = (engine::Runtime::OnReset([] {
                                                             InputManager::Gate(true);
                                                             InputManager::X = 0;
                                                             InputManager::Y = 0;
                                                             InputManager::Replayed = nullptr;
                                                             InputManager::OnRead = nullptr;
                                                           }),
                                                           true);
}  // namespace

void InputManager::Update_Input() {
  if (IS_LOOP_INPUT) {
    if (!Replayed || !Replayed(X, Y)) {
      X = engine::Input::GetAxis("Horizontal");
      Y = engine::Input::GetAxis("Vertical");
    }
    // Replayed frames reach the listener too; frames with the gate closed reach neither it nor the
    // replay.
    if (OnRead) OnRead(X, Y);
  } else {
    X = 0;
    Y = 0;
  }
}
