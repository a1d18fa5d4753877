// Keyboard, mouse, touch and gamepad as the game reads them, frame by frame, and the
// named axes "Horizontal" and "Vertical" in -1..1.
//
// State changes arrive from the window's SDL events (read as they are pumped in
// Stage::PreUpdate) or from the Simulate* calls, which are applied at the start of the
// next frame's Stage::PreUpdate: tests and the autopilot drive everything headless.
// "Down" and "Up" are true for the one frame in which the change arrived.
//
// Positions are pixels from the bottom-left corner of the screen.
#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>

#include "engine/core/math.h"
#include "engine/input/keycode.h"

namespace engine {

// An unknown axis name or a touch index out of range.
struct InputError : std::invalid_argument {
  using std::invalid_argument::invalid_argument;
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vector2 position{0, 0};       // pixels from the bottom-left
  Vector2 deltaPosition{0, 0};  // pixels moved since the previous frame
  TouchPhase phase = TouchPhase::Began;
};

class Input {
 public:
  static bool GetKey(KeyCode key);
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);

  // Buttons 0 (left, or the first finger), 1 (right), 2 (middle).
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  // The primary pointer in pixels from the bottom-left; z is 0.
  static Vector3 mousePosition();

  // Fingers on the screen this frame, in the order they touched; ended fingers are
  // listed for the one frame in which they lifted.
  static int touchCount();
  static Touch GetTouch(int index);  // throws InputError when out of range

  // "Horizontal" (left -1, right +1) or "Vertical" (down -1, up +1): the sum of the arrow
  // keys and WASD, the gamepad's left stick and the on-screen joystick, clamped to -1..1;
  // an override set for the axis replaces all of them. In GetAxis the steering keys ramp
  // (0.4 s from centre to full, 0.05 s back, through centre at once on the other key);
  // GetAxisRaw takes them as they are. The sticks are never smoothed. Throws InputError
  // for any other name.
  static float GetAxis(const std::string& axis);
  static float GetAxisRaw(const std::string& axis);

  // The first gamepad's left stick in -1..1 (up positive), with a dead zone.
  static bool gamepadConnected();
  static Vector2 gamepadLeftStick();

  // The on-screen joystick's value, -1..1 on each axis; the UI's VirtualJoystick writes it.
  static void virtualStick(const Vector2& value);
  static Vector2 virtualStick();

  // While set, the window's keyboard, mouse, touch and gamepad events are dropped (a
  // replay plays with no player); injected input still arrives. Runtime::Reset clears it.
  static void IgnoreDevices(bool ignore);
  static bool devicesIgnored();

  // ---- injected input: applied at the next frame's Stage::PreUpdate ------------------
  static void SimulateKey(KeyCode key, bool down);
  static void SimulateMouseButton(int button, bool down);
  static void SimulateMousePosition(const Vector2& pixels);
  // A finger's change; the first finger on the screen also moves the primary pointer and
  // its button 0, as touch does on a phone.
  static void SimulateTouch(int fingerId, TouchPhase phase, const Vector2& pixels);
  static void SimulateGamepadStick(const Vector2& stick);
  // Fixes an axis to a value in -1..1 (clamped) until cleared; the autopilot drives with it.
  static void SetAxisOverride(const std::string& axis, float value);
  static void ClearAxisOverride(const std::string& axis);

  // ---- engine-internal ------------------------------------------------------------------
  // Presses and releases of the primary pointer since start. The UI compares them with
  // what it has handled, so that it misses no press whatever the order of the frame's
  // systems.
  static std::uint64_t pointerPressCount();
  static std::uint64_t pointerReleaseCount();
  // Whether the primary pointer's button 0 last changed because of a finger (SDL's mouse
  // made from the first touch, or SimulateTouch): the UI then follows the fingers, each
  // its own pointer, and leaves that mouse alone.
  static bool pointerIsTouch();
  // Raw changes, as the SDL event reader and the injected queue apply them.
  static void ApplyKey(KeyCode key, bool down);
  static void ApplyMouseButton(int button, bool down, bool fromTouch = false);
  static void ApplyMousePosition(const Vector2& pixels);
  static void ApplyTouch(int fingerId, TouchPhase phase, const Vector2& pixels);
  static void ApplyGamepadStick(const Vector2& stick, bool connected);
};

}  // namespace engine
