// The errand dialogs' six buttons, pressed through listeners bound by name as the scene
// binds them: each closes its own dialog only, reopens the input gate, plays the
// hand-over sound and advances the quest as its errand wants, also when the character it
// would send home is already gone.
#include "quest/errand_fixture.h"

#include "engine/core/active_registry.h"
#include "engine/core/log.h"
#include "game/city/person_taxi.h"
#include "game/quest/quest_goal_person.h"
#include "game/vehicle/input_manager.h"

namespace errand_testing {
namespace {

using ButtonPanelField = engine::Ref<engine::GameObject> UIManager::*;

TEST_F(ErrandTest, EachDialogButtonClosesItsDialogReopensTheGateAndMovesOn) {
  struct Case {
    const char* name;
    const char* button;
    ButtonPanelField dialog;
    int advance;        // quests advanced at once
    bool dropOffOpen;   // a drop-off goal has opened its dialog
    const char* error;  // logged, or empty
  };
  const Case cases[] = {
      {"take the cake", "Button_Nhan_Banh", &UIManager::Panel_Dialog_Quest_Cake, 1, false, ""},
      {"deliver the cake", "Button_Giao_Banh", &UIManager::Panel_Dialog_Quest_Cake, 1, false, ""},
      {"take the passenger", "Button_Nhan_Nguoi", &UIManager::Panel_Dialog_Quest_Person, 1, false, ""},
      {"drop the passenger", "Button_Giao_Nguoi", &UIManager::Panel_Dialog_Quest_Person, 0, true, ""},
      {"drop with no drop-off open", "Button_Giao_Nguoi", &UIManager::Panel_Dialog_Quest_Person, 0, false,
       "UIManager: Button_Giao_Nguoi with no passenger drop-off open; nobody gets out"},
      {"hook the broken car", "Button_Nhan_Xe", &UIManager::Panel_Dialog_Quest_Car, 1, false, ""},
      {"leave the broken car", "Button_Giao_Xe", &UIManager::Panel_Dialog_Quest_Car, 1, false, ""},
  };
  const ButtonPanelField dialogs[] = {&UIManager::Panel_Dialog_Quest_Cake, &UIManager::Panel_Dialog_Quest_Person,
                                      &UIManager::Panel_Dialog_Quest_Car};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    BuildErrands({QUESTMODE::serveperson, QUESTMODE::roadrace});
    SetUpAndStart();
    if (c.dropOffOpen)
      Quests().temp_Ref_QuestGoalServePerson =
          static_cast<QuestGoalServePerson*>(Quests().List_Quest[0].quest_Goal.get());
    for (ButtonPanelField d : dialogs) (hud->*d)->SetActive(true);
    InputManager::IS_LOOP_INPUT = false;
    engine::Audio::ClearPlayed();
    engine::Log::Capture log;

    Press(c.button);
    EXPECT_EQ(Quests().index_Quest, c.advance);
    EXPECT_TRUE(InputManager::IS_LOOP_INPUT);
    EXPECT_EQ(Count(Played(), "handover"), 1);
    for (ButtonPanelField d : dialogs) EXPECT_EQ(Shown(hud->*d), d != c.dialog);
    if (*c.error) {
      EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.error));
    } else {
      EXPECT_EQ(log.Count("UIManager"), 0u);
    }
    const std::vector<PersonTaxi*> walking = engine::FindObjectsOfType<PersonTaxi>();
    ASSERT_EQ(walking.size(), c.dropOffOpen ? 1u : 0u);
    if (c.dropOffOpen) {
      EXPECT_EQ(walking[0]->transform().position(), zones[0][0]->Get_Position_TiepXuc());
    }
  }
}

}  // namespace
}  // namespace errand_testing
