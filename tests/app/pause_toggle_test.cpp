// Escape pauses the game and Escape again goes on at the time scale it had.
#include "app/pause_toggle.h"

#include <gtest/gtest.h>

#include "../core/engine_test_fixture.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/ui/gui.h"

namespace {

using namespace engine;

// Each test adds a PauseToggle of its own and drives it through simulated keys and frame steps.
class PauseToggleTest : public engine::testing::EngineTest {
 protected:
  // Holds the key for one frame and lets it go in the next, so that a second call is a fresh press
  // and not the same key still held.
  static void PressEscape() {
    Input::SimulateKey(KeyCode::Escape, true);
    Runtime::Step(1.0f / 60);
    Input::SimulateKey(KeyCode::Escape, false);
    Runtime::Step(1.0f / 60);
  }
  static bool PauseLabelShown() {
    for (const GUILabel& l : GUI::labels())
      if (l.text == "Paused") return true;
    return false;
  }
};

TEST_F(PauseToggleTest, EscapeStopsTheClockAndEscapeAgainRestoresItsScale) {
  // At scale 1 alone, a toggle that simply set the clock back to 1 would pass; 0.5 shows that the
  // scale in force before the pause is what returns.
  for (float scale : {1.0f, 0.5f}) {
    SCOPED_TRACE(scale);
    Runtime::Reset();
    Time::timeScale(scale);
    auto& pause = GameObject::Create("Pause").AddComponent<app::PauseToggle>();
    PressEscape();
    EXPECT_TRUE(pause.paused());
    EXPECT_EQ(Time::timeScale(), 0);
    // An exact comparison works because a step at scale 0 adds nothing to game time.
    const double before = Time::time();
    Runtime::StepFrames(10);
    EXPECT_EQ(Time::time(), before) << "game time stands still";
    EXPECT_TRUE(PauseLabelShown());
    PressEscape();
    EXPECT_FALSE(pause.paused());
    EXPECT_EQ(Time::timeScale(), scale);
    Runtime::Step(1.0f / 60);
    EXPECT_FALSE(PauseLabelShown());
  }
}

TEST_F(PauseToggleTest, LeavingTheScenePausedGivesTheClockBack) {
  GameObject& go = GameObject::Create("Pause");
  go.AddComponent<app::PauseToggle>();
  PressEscape();
  ASSERT_EQ(Time::timeScale(), 0);
  // The step after it lets the destruction take effect. The scale expected is 1, the one in force
  // when Escape was pressed.
  Runtime::Destroy(go);
  Runtime::Step(1.0f / 60);
  EXPECT_EQ(Time::timeScale(), 1);
}

}  // namespace
