/*
 * Feeds the headless display made-up SDL events, stepped frames, settings and a screenshot
 * request, and checks what comes back through callbacks, exceptions and static state such as
 * Renderer::stats() and Time::timeScale(). Both fixtures open the display before a test and close
 * it after; they differ in whether cameras and overlay passes run. Passes and listeners are added
 * for an id and taken off by that id, in the test that added them.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include "engine/core/app_focus.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/settings.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"
#include "engine/render/screenshot.h"
#include "render_fixture.h"

namespace engine {
namespace {

class DisplayTest : public testing::DrawnHeadlessTest {};
using UndrawnDisplayTest = testing::HeadlessTest;

// SDL reports window changes under one type and tells them apart by window.event, so both have to
// be set. The other fields, the window id among them, stay zero.
SDL_Event WindowEvent(Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  return e;
}

TEST_F(DisplayTest, HeadlessHasTheFixedSizeAndAFont) {
  EXPECT_TRUE(Display::isHeadless());
  EXPECT_EQ(Display::width(), 1280);
  EXPECT_EQ(Display::height(), 720);
  // Text can be measured before the first frame, and inside an overlay pass.
  EXPECT_GT(ImGui::CalcTextSize("Errand").x, 10);
  float measured = 0;
  // Passes outlive the display: each test removes the ones that capture its locals.
  const int pass = Display::AddOverlayPass(0, [&] { measured = ImGui::CalcTextSize("Errand City").x; });
  // The pass runs inside this step; until then measured is still 0.
  Runtime::Step(1.0f / 60);
  Display::RemoveOverlayPass(pass);
  EXPECT_GT(measured, 20);
  EXPECT_EQ(ImGui::GetIO().DisplaySize.x, 1280);
}

TEST_F(DisplayTest, OverlayPassesRunInOrderEveryFrameUntilRemoved) {
  std::string calls;
  // Added as 10, -5, 0, so registration order would give "cab"; only running the lowest number
  // first gives "abc".
  const int late = Display::AddOverlayPass(10, [&] { calls += "c"; });
  const int early = Display::AddOverlayPass(-5, [&] { calls += "a"; });
  const int mid = Display::AddOverlayPass(0, [&] { calls += "b"; });
  Runtime::Step(1.0f / 60);
  EXPECT_EQ(calls, "abc");
  Display::RemoveOverlayPass(mid);
  Display::RemoveOverlayPass(late);
  // Only the pass at -5 is left, so this frame adds a single "a".
  Runtime::Step(1.0f / 60);
  EXPECT_EQ(calls, "abca");
  Display::RemoveOverlayPass(early);
}

TEST_F(UndrawnDisplayTest, HeadlessRunsNeitherCamerasNorOverlayPasses) {
  // A camera with a box in front of it: the zero counts below must come from the undrawn mode, not
  // from an empty scene.
  GameObject::Create("Camera").AddComponent<Camera>();
  GameObject& box = GameObject::Create("Box");
  box.transform().position({0, 0, 10});
  box.AddComponent<MeshRenderer>();
  int passes = 0;
  const int pass = Display::AddOverlayPass(0, [&] { ++passes; });
  Runtime::StepFrames(2, 1.0f / 60);
  Display::RemoveOverlayPass(pass);
  EXPECT_EQ(passes, 0);
  EXPECT_EQ(Renderer::stats().cameras, 0);
  EXPECT_EQ(Renderer::stats().drawCalls, 0);
  EXPECT_GT(ImGui::CalcTextSize("Errand").x, 10);  // text is still measured
}

TEST_F(DisplayTest, EventsReachListenersAndQuitEndsTheRun) {
  std::vector<Uint32> seen;
  // Listeners get the event as an untyped pointer. The type is copied out, so nothing refers to
  // the event once the call is over.
  const int id =
      Display::AddEventListener([&](const void* e) { seen.push_back(static_cast<const SDL_Event*>(e)->type); });
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  Display::DispatchEvent(&key);
  // quitRequested() gives access to the flag itself. Clearing it first means the true below can
  // only come from SDL_QUIT; clearing it afterwards keeps the request from lingering.
  Runtime::quitRequested() = false;
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Display::DispatchEvent(&quit);
  EXPECT_TRUE(Runtime::quitRequested());
  Runtime::quitRequested() = false;
  // Quit is passed on to listeners as well as setting the flag.
  EXPECT_EQ(seen, (std::vector<Uint32>{SDL_KEYDOWN, SDL_QUIT}));
  Display::RemoveEventListener(id);
  Display::DispatchEvent(&key);
  EXPECT_EQ(seen.size(), 2u);
}

TEST_F(DisplayTest, FocusLossPausesOnlyWhenAsked) {
  struct Case {
    bool pause;
    float whileAway;
  };
  for (const Case c : {Case{false, 0.5f}, Case{true, 0.0f}}) {
    SCOPED_TRACE(c.pause);
    Display::pauseOnFocusLoss(c.pause);
    // A scale other than 1 shows that the earlier value is restored, not a default.
    Time::timeScale(0.5f);
    SDL_Event lost = WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), gained = WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    Display::DispatchEvent(&lost);
    EXPECT_FALSE(Display::hasFocus());
    EXPECT_EQ(Time::timeScale(), c.whileAway);
    Display::DispatchEvent(&lost);  // a repeated loss must not lose the saved scale
    Display::DispatchEvent(&gained);
    EXPECT_TRUE(Display::hasFocus());
    // With pausing on, the scale goes 0.5, 0, 0, 0.5. Had the second loss saved the current scale,
    // 0 would come back here.
    EXPECT_EQ(Time::timeScale(), 0.5f);
  }
}

TEST_F(DisplayTest, FocusChangesReachTheApplicationsListenersOncePerChange) {
  std::vector<bool> heard;
  const int id = AppFocus::AddListener([&](bool focused) { heard.push_back(focused); });
  SDL_Event lost = WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), gained = WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  Display::DispatchEvent(&lost);
  EXPECT_FALSE(AppFocus::has());
  Display::DispatchEvent(&lost);
  Display::DispatchEvent(&gained);
  EXPECT_TRUE(AppFocus::has());
  AppFocus::RemoveListener(id);
  Display::DispatchEvent(&lost);
  Display::DispatchEvent(&gained);
  // Five dispatches leave two entries: the repeated loss changes nothing, and the last pair comes
  // after the listener is gone.
  EXPECT_EQ(heard, (std::vector<bool>{false, true}));
}

TEST_F(DisplayTest, BadSizesAndSettingsAreRefusedByName) {
  DisplayOptions zero;
  zero.width = 0;
  EXPECT_THROW(Display::Init(zero), DisplayError);
  EXPECT_TRUE(Display::initialized());  // the open display is left as it was

  struct Case {
    const char* key;
    const char* value;
    const char* good;  // put back after
  };
  for (const Case c : {Case{"window.width", "wide", "1280"}, Case{"window.height", "-3", "720"},
                       Case{"window.vsync", "maybe", "true"}, Case{"render.msaa", "17", "auto"},
                       Case{"render.msaa", "four", "auto"}, Case{"render.shadows", "soft", "auto"}}) {
    SCOPED_TRACE(c.key);
    Settings::Set(c.key, c.value);
    try {
      DisplayOptions::FromSettings(DisplayMode::Headless);
      ADD_FAILURE() << "accepted " << c.value;
    } catch (const DisplayError& e) {
      EXPECT_NE(std::string(e.what()).find(c.key), std::string::npos) << e.what();
    }
    // Put back before the next case, so an earlier bad value cannot be the one the next error
    // names.
    Settings::Set(c.key, c.good);
  }
  EXPECT_EQ(DisplayOptions::FromSettings(DisplayMode::Headless).width, 1280);
  EXPECT_EQ(DisplayOptions::FromSettings(DisplayMode::Headless).samples, -1) << "auto";
  EXPECT_EQ(DisplayOptions::FromSettings(DisplayMode::Headless).shadows, ShadowMode::Auto);
  Settings::Set("render.msaa", "2");
  Settings::Set("render.shadows", "off");
  EXPECT_EQ(DisplayOptions::FromSettings(DisplayMode::Headless).samples, 2);
  EXPECT_EQ(DisplayOptions::FromSettings(DisplayMode::Headless).shadows, ShadowMode::Off);
  Settings::Set("render.msaa", "auto");
  Settings::Set("render.shadows", "auto");
}

TEST_F(DisplayTest, HeadlessScreenshotFailsWithAReason) {
  bool called = false;
  std::string why;
  Log::Capture log;
  Screenshot::Capture("/tmp/never.png", [&](bool ok, const std::string& error) {
    called = true;
    EXPECT_FALSE(ok);
    why = error;
  });
  // The callback may run inside Capture or during this step; the test accepts either. The called
  // flag matters because a callback that never ran would skip the checks inside it.
  Runtime::Step(1.0f / 60);
  EXPECT_TRUE(called);
  EXPECT_NE(why.find("headless"), std::string::npos);
  EXPECT_FALSE(Screenshot::pending());
  EXPECT_EQ(log.entries().size(), 1u);
}

}  // namespace
}  // namespace engine
