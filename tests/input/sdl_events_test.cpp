#include <SDL.h>
#include <gtest/gtest.h>

#include "support/engine_test_fixture.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/input/screen.h"
#include "engine/render/platform.h"

namespace engine {
namespace {

using SdlEventsTest = testing::EngineTest;

// The window's events, fed as the display's pump hands them over.
TEST_F(SdlEventsTest, WindowEventsBecomeInputWithTheScreenFlipped) {
  Runtime::Step(1.0f / 60);  // input joins the display's event stream
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = 10;
  e.button.y = 20;
  Display::DispatchEvent(&e);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Input::mousePosition(), Vector3(10, Screen::height() - 20, 0));

  e = {};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_LEFT;
  Display::DispatchEvent(&e);
  e.key.keysym.sym = SDLK_w;
  Display::DispatchEvent(&e);
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), -1);
  EXPECT_EQ(Input::GetAxis("Vertical"), 1);

  e = {};
  e.type = SDL_FINGERDOWN;
  e.tfinger.fingerId = 3;
  e.tfinger.x = 0.25f;
  e.tfinger.y = 0.25f;
  Display::DispatchEvent(&e);
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(Screen::width() * 0.25f, Screen::height() * 0.75f));

  // The mouse SDL makes from that finger is known as such: the UI follows the finger.
  EXPECT_FALSE(Input::pointerIsTouch());
  e = {};
  e.type = SDL_MOUSEBUTTONUP;
  e.button.button = SDL_BUTTON_LEFT;
  Display::DispatchEvent(&e);
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.which = SDL_TOUCH_MOUSEID;
  Display::DispatchEvent(&e);
  EXPECT_TRUE(Input::pointerIsTouch());
}

// A replay plays with no player: the window's events are dropped, injected input is not.
TEST_F(SdlEventsTest, IgnoredDevicesDropTheWindowsEventsOnly) {
  Runtime::Step(1.0f / 60);
  Input::IgnoreDevices(true);
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_ESCAPE;
  Display::DispatchEvent(&e);
  e = {};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  Display::DispatchEvent(&e);
  EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
  EXPECT_FALSE(Input::GetMouseButton(0));
  Input::SimulateKey(KeyCode::UpArrow, true);
  Runtime::Step(1.0f / 60);
  EXPECT_EQ(Input::GetAxisRaw("Vertical"), 1);
  Runtime::Reset();
  EXPECT_FALSE(Input::devicesIgnored());
}

}  // namespace
}  // namespace engine
