// Reads the window's SDL events into Input: keyboard, mouse, fingers and the first
// gamepad (SDL_GameController). Headless there are no such events unless a test feeds
// them through Display::DispatchEvent.
#include <SDL.h>

#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/input/screen.h"
#include "engine/render/platform.h"

namespace engine {
namespace {

KeyCode FromSdl(SDL_Keycode k) {
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
  switch (k) {
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_RETURN: return KeyCode::Return;
    case SDLK_ESCAPE: return KeyCode::Escape;
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_LSHIFT: return KeyCode::LeftShift;
    case SDLK_RSHIFT: return KeyCode::RightShift;
    case SDLK_LCTRL: return KeyCode::LeftControl;
    case SDLK_RCTRL: return KeyCode::RightControl;
    case SDLK_LALT: return KeyCode::LeftAlt;
    case SDLK_RALT: return KeyCode::RightAlt;
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    default: return KeyCode::None;
  }
}

int ButtonFromSdl(Uint8 b) {
  switch (b) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
  }
}

// Window points (top-left origin) to pixels from the bottom-left.
Vector2 FromWindow(int x, int y) { return {float(x), float(Screen::height() - y)}; }
Vector2 FromNormalized(float x, float y) { return {x * float(Screen::width()), (1.0f - y) * float(Screen::height())}; }

SDL_GameController* pad = nullptr;
Vector2 padStick{0, 0};

float StickValue(Sint16 v) { return v < 0 ? v / 32768.0f : v / 32767.0f; }

void OnEvent(const void* raw) {
  if (Input::devicesIgnored()) return;
  const SDL_Event& e = *static_cast<const SDL_Event*>(raw);
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (!e.key.repeat) Input::ApplyKey(FromSdl(e.key.keysym.sym), e.type == SDL_KEYDOWN);
      break;
    case SDL_MOUSEMOTION: Input::ApplyMousePosition(FromWindow(e.motion.x, e.motion.y)); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      Input::ApplyMousePosition(FromWindow(e.button.x, e.button.y));
      Input::ApplyMouseButton(ButtonFromSdl(e.button.button), e.type == SDL_MOUSEBUTTONDOWN,
                              e.button.which == SDL_TOUCH_MOUSEID);
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // SDL also sends mouse events made from the first finger: the primary pointer
      // follows touch through those.
      const TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                               : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                        : TouchPhase::Moved;
      Input::ApplyTouch(static_cast<int>(e.tfinger.fingerId), phase, FromNormalized(e.tfinger.x, e.tfinger.y));
      break;
    }
    case SDL_CONTROLLERDEVICEADDED:
      if (!pad) pad = SDL_GameControllerOpen(e.cdevice.which);
      if (pad) Input::ApplyGamepadStick(padStick, true);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (pad && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == e.cdevice.which) {
        SDL_GameControllerClose(pad);
        pad = nullptr;
        padStick = {0, 0};
        Input::ApplyGamepadStick(padStick, false);
      }
      break;
    case SDL_CONTROLLERAXISMOTION:
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) padStick.x = StickValue(e.caxis.value);
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) padStick.y = -StickValue(e.caxis.value);  // SDL: down positive
      if (pad) Input::ApplyGamepadStick(padStick, true);
      break;
    default: break;
  }
}

// Joins the display's event stream on the first frame, before its first pump, and opens
// the gamepad subsystem once a window exists.
const bool sdlInputInstalled = [] {
  Runtime::AddSystem(Stage::PreUpdate, "input.sdl", [] {
    static bool listening = false, controllers = false;
    if (!listening) {
      Display::AddEventListener(OnEvent);
      listening = true;
    }
    if (!controllers && Display::initialized() && !Display::isHeadless()) {
      controllers = true;
      SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);  // on failure there are simply no pads
    }
  });
  return true;
}();

}  // namespace

int Screen::width() { return Display::width(); }
int Screen::height() { return Display::height(); }

}  // namespace engine
