// The pause panel opens by itself when the game loses the focus while a level is driven
// (a tab hidden, a phone turned upright), and stays open until the player resumes.
#include <gtest/gtest.h>

#include "support/engine_test_fixture.h"
#include "engine/core/app_focus.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "game/ui/panel_pause.h"

namespace {

using PausePanelTest = engine::testing::EngineTest;

TEST_F(PausePanelTest, LosingTheFocusWhileDrivingPausesTheLevelUntilTheResume) {
  for (const bool driving : {true, false}) {
    SCOPED_TRACE(driving ? "driving" : "pause button hidden");
    engine::Runtime::Reset();
    engine::GameObject& button = engine::GameObject::Create("Button_Pause");
    engine::GameObject& panel = engine::GameObject::Create("Panel_Pause");
    panel.SetActive(false);
    button.SetActive(driving);
    PanelPause& pause = engine::GameObject::Create("HUD").AddComponent<PanelPause>();
    pause.Button_Pause = engine::Ref<engine::GameObject>(&button);
    pause.Panel_Pause = engine::Ref<engine::GameObject>(&panel);
    engine::Runtime::Step(1.0f / 60);

    engine::AppFocus::Report(false);
    EXPECT_EQ(pause.IS_PAUSED(), driving);
    EXPECT_EQ(panel.activeSelf(), driving);
    EXPECT_EQ(engine::Time::timeScale(), driving ? 0.0f : 1.0f);
    engine::AppFocus::Report(true);
    engine::Runtime::Step(1.0f / 60);
    EXPECT_EQ(pause.IS_PAUSED(), driving) << "coming back does not resume by itself";
    pause.Button_Resume();
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  }
}

}  // namespace
