// The cake and passenger errands frame by frame, from the hold in the zone to the next
// zone, and the arrival test's once-only wrong-direction notice.
#include "errand_fixture.h"

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/render/animator.h"
#include "game/city/person_cake.h"
#include "game/city/person_taxi.h"
#include "game/quest/quest_goal_errand.h"
#include "game/quest/quest_goal_person.h"
#include "game/vehicle/input_manager.h"

namespace errand_testing {
namespace {

using PanelField = engine::Ref<engine::GameObject> UIManager::*;
using Label = engine::Ref<engine::Text> UIManager::*;

// Errands in which a character walks from the house to the car before the dialog opens.
TEST_F(ErrandTest, ACharacterWalksToTheCarThenTheDialogsButtonMovesOn) {
  // The HUD fields are pointers to members, so a row can name them without an object; each is read
  // through `hud` inside the loop, after the scene for that case is built.
  struct Case {
    const char* name;
    QUESTMODE mode;
    PanelField dialog, shownButton, hiddenButton;
    Label text;
    const char* press;
    bool passenger;
    bool cakeAfterPress;  // the customer carries the cake home (delivered to them)
  };
  const Case cases[] = {
      {"cake pickup", QUESTMODE::getcake, &UIManager::Panel_Dialog_Quest_Cake, &UIManager::Button_Get_Cake,
       &UIManager::Button_Serve_Cake, &UIManager::Text_Description_Dialog_Quest_Cake, "Button_Nhan_Banh", false, false},
      {"cake delivery", QUESTMODE::servecake, &UIManager::Panel_Dialog_Quest_Cake, &UIManager::Button_Serve_Cake,
       &UIManager::Button_Get_Cake, &UIManager::Text_Description_Dialog_Quest_Cake, "Button_Giao_Banh", false, true},
      {"passenger pickup", QUESTMODE::getperson, &UIManager::Panel_Dialog_Quest_Person, &UIManager::Button_Get_Person,
       &UIManager::Button_Serve_Person, &UIManager::Text_Description_Dialog_Quest_Person, "Button_Nhan_Nguoi", true,
       false},
  };
  // Each case builds its own level. The road race behind the errand gives the quest index a second
  // entry to advance to, and with it a second zone to switch on.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    BuildErrands({c.mode, QUESTMODE::roadrace});
    SetUpAndStart();
    const Vector3 house = zones[0][0]->Get_Position_Point_House();
    const Vector3 contact = zones[0][0]->Get_Position_TiepXuc();

    // HoldInZone gives up at 200 frames, so the upper bound also catches a quest that never
    // completes.
    const int held = HoldInZone(0);
    EXPECT_GE(held, 50);
    EXPECT_LE(held, 52);
    EXPECT_FALSE(InputManager::IS_LOOP_INPUT) << "the car is stopped at completion";
    TrafficPerson& people = *TrafficPerson::INSTANCE();
    // The two references hold different component types, so both are cast to the common base to
    // give the conditional expression one type.
    engine::Component* character = c.passenger ? static_cast<engine::Component*>(people.Current_Persontaxi.get())
                                               : static_cast<engine::Component*>(people.Current_Personcake.get());
    ASSERT_NE(character, nullptr) << "spawned at completion";
    // Held as a reference rather than a plain pointer because the end of the case asks whether the
    // object still exists.
    engine::Ref<engine::GameObject> walker(&character->gameObject());
    EXPECT_EQ(walker->transform().position(), house);
    // The walk time comes from the character itself, so the frame counts below follow the
    // template's setting.
    const float walk =
        c.passenger ? people.Current_Persontaxi->Time_Move : people.Current_Personcake->Time_Nhan_Hoac_Giao_Banh;
    // Seconds spent before the walk proper. They are written here, not read from the component, so
    // a change to that delay in either character has to be repeated here.
    const float turn = c.passenger ? 0.5f : 0.25f;

    // Walking out: the quest has completed, the gate stays closed, no dialog yet.
    const int walkFrames = static_cast<int>((turn + walk) / kFrame + 0.5f);
    // The loop stops two frames short of the expected arrival and the four steps after it end two
    // frames past, which absorbs rounding. If the arrival is due at frame 100, the dialog must
    // still be closed after frame 98 and open by frame 102.
    for (int f = 0; f < walkFrames - 2; ++f) {
      engine::Runtime::Step(kFrame);
      ASSERT_FALSE(Shown(hud->*c.dialog)) << "frame " << f;
      ASSERT_FALSE(InputManager::IS_LOOP_INPUT) << "frame " << f;
      ASSERT_EQ(Quests().index_Quest, 0) << "frame " << f;
    }
    engine::Runtime::StepFrames(4, kFrame);
    EXPECT_LT(glm::length(walker->transform().position() - contact), 1e-3f);
    ASSERT_TRUE(Shown(hud->*c.dialog)) << "the dialog opens on arrival";
    EXPECT_TRUE(Shown(hud->*c.shownButton));
    EXPECT_FALSE(Shown(hud->*c.hiddenButton));
    EXPECT_EQ(Text(hud->*c.text), "say 0");
    EXPECT_FALSE(InputManager::IS_LOOP_INPUT);

    // The dialog waits for the player.
    engine::Runtime::StepFrames(100, kFrame);
    EXPECT_EQ(Quests().index_Quest, 0);
    EXPECT_TRUE(walker);

    // Sounds from the hold and the walk are dropped, so the counts below cover the press alone.
    engine::Audio::ClearPlayed();
    // No frame is stepped between the press and the checks down to the sounds, so the advance, the
    // input gate and the dialog must all change within the call.
    Press(c.press);
    EXPECT_EQ(Quests().index_Quest, 1);
    // A zone that has not been active yet may have no targetObj, so the reference is tested before
    // it is read.
    EXPECT_TRUE(zones[0][1]->targetObj && zones[0][1]->targetObj->activeSelf()) << "the next zone";
    EXPECT_FALSE(zones[0][0]->targetObj->activeSelf());
    EXPECT_TRUE(InputManager::IS_LOOP_INPUT);
    EXPECT_FALSE(Shown(hud->*c.dialog)) << "the button closes its dialog";
    const std::vector<std::string> played = Played();
    EXPECT_EQ(Count(played, "handover"), 1);
    EXPECT_EQ(Count(played, "arrive"), 1) << "the advance";

    // The two kinds of character leave differently: the passenger is gone one frame after the
    // press, while the cake customer still has to walk back to the house.
    if (c.passenger) {
      engine::Runtime::Step(kFrame);
      EXPECT_FALSE(walker) << "the passenger got in";
    } else {
      EXPECT_EQ(people.Current_Personcake->Cake_GO->activeSelf(), c.cakeAfterPress);
      // The way home is timed by the walk alone, without the turn added for the way out. With a
      // walk of 100 frames the customer must exist at frame 95 and be gone by frame 105.
      engine::Runtime::StepFrames(static_cast<int>(walk / kFrame) - 5, kFrame);
      ASSERT_TRUE(walker) << "walking home";
      EXPECT_LT(glm::length(walker->transform().position() - house), glm::length(contact - house));
      engine::Runtime::StepFrames(10, kFrame);
      EXPECT_FALSE(walker) << "gone at the house";
    }
  }
}

// Here the press and the advance are separate events. The press closes the dialog and frees the
// car, but the quest index stays at 0 until the passenger has walked from the contact point to the
// house.
TEST_F(ErrandTest, ADroppedPassengerAdvancesTheQuestOnlyAtTheHouse) {
  BuildErrands({QUESTMODE::serveperson, QUESTMODE::roadrace});
  SetUpAndStart();
  // HoldInZone stops stepping as soon as the quest completes, so the checks that follow see that
  // very frame.
  HoldInZone(0);
  // The dialog opens in the frame of completion, with the drop button.
  EXPECT_TRUE(Shown(hud->Panel_Dialog_Quest_Person));
  EXPECT_TRUE(Shown(hud->Button_Serve_Person));
  EXPECT_FALSE(Shown(hud->Button_Get_Person));
  EXPECT_EQ(Text(hud->Text_Description_Dialog_Quest_Person), "say 0");
  EXPECT_FALSE(InputManager::IS_LOOP_INPUT);
  // While the dialog waits, SystemQuest must refer to this quest's own goal object, not to an
  // equal one.
  EXPECT_EQ(Quests().temp_Ref_QuestGoalServePerson, Quests().List_Quest[0].quest_Goal.get());

  engine::Audio::ClearPlayed();
  Press("Button_Giao_Nguoi");
  EXPECT_TRUE(InputManager::IS_LOOP_INPUT) << "the car may drive on at once";
  EXPECT_FALSE(Shown(hud->Panel_Dialog_Quest_Person));
  EXPECT_EQ(Count(Played(), "handover"), 1);
  EXPECT_EQ(Quests().index_Quest, 0);

  PersonTaxi* dropped = nullptr;
  // The passenger is looked up by type. Should several exist, the last one listed would be used.
  for (PersonTaxi* p : engine::FindObjectsOfType<PersonTaxi>()) dropped = p;
  ASSERT_NE(dropped, nullptr);
  engine::Ref<engine::GameObject> walker(&dropped->gameObject());
  EXPECT_EQ(walker->transform().position(), zones[0][0]->Get_Position_TiepXuc());
  // Midway between the zones at z = 0 and z = 60 the car stands at neither, so the advance can
  // only come from the passenger's arrival.
  PlaceCar({0, 0, 30}, 90);  // driven off meanwhile
  // No turn is added here, unlike the walk out to the car: the count starts at the press and
  // covers Time_Move alone.
  const int walkFrames = static_cast<int>(dropped->Time_Move / kFrame + 0.5f);
  for (int f = 0; f < walkFrames - 2; ++f) {
    engine::Runtime::Step(kFrame);
    ASSERT_EQ(Quests().index_Quest, 0) << "frame " << f;
    ASSERT_FALSE(zones[0][1]->targetObj) << "frame " << f;
  }
  engine::Runtime::StepFrames(4, kFrame);
  EXPECT_EQ(Quests().index_Quest, 1) << "advanced on arrival at the house";
  EXPECT_TRUE(zones[0][1]->targetObj && zones[0][1]->targetObj->activeSelf());
  EXPECT_FALSE(walker);
}

// Every errand goal: a car in the zone facing a wrong way is hinted while it stands so,
// keeps its input, and reaches the goal the moment it faces right.
TEST_F(ErrandTest, AWrongHeadingInTheZoneIsHintedWithoutStoppingTheCar) {
  const QUESTMODE modes[] = {QUESTMODE::getcake,     QUESTMODE::servecake, QUESTMODE::getperson,
                             QUESTMODE::serveperson, QUESTMODE::getcar,    QUESTMODE::servecar};
  for (QUESTMODE mode : modes) {
    SCOPED_TRACE(engine::EnumName(mode));
    Fresh();
    BuildErrands({mode});
    SetUpAndStart();
    // A cast to a reference throws when the type does not fit, so a mode whose goal is not a
    // QuestGoalErrand fails here.
    auto& goal = dynamic_cast<QuestGoalErrand&>(*Quests().List_Quest[0].quest_Goal);
    auto hinted = [this] { return Shown(hud->Panel_Notify_Wrong_Arrow_Direction); };

    // The zone wants heading 90, so -90 is exactly the opposite way, 180 degrees off.
    PlaceCar({0, 0, 0}, -90);
    engine::Runtime::StepFrames(5, kFrame);
    EXPECT_TRUE(hinted());
    EXPECT_TRUE(InputManager::IS_LOOP_INPUT);
    EXPECT_FALSE(goal.IS_GOAL());

    // Leaving the zone has to clear the hint and also let it appear again on the next wrong entry.
    PlaceCar({0, 0, 30}, -90);  // out
    engine::Runtime::Step(kFrame);
    EXPECT_FALSE(hinted());
    PlaceCar({0, 0, 0}, -90);  // in again, still facing the wrong way
    engine::Runtime::Step(kFrame);
    EXPECT_TRUE(hinted()) << "told again";

    // IS_GOAL follows the car's present place and heading, not the completion of the quest: one
    // frame of facing right turns it on, and one frame outside turns it off again.
    PlaceCar({0, 0, 0}, 90);
    engine::Runtime::Step(kFrame);
    EXPECT_TRUE(goal.IS_GOAL());
    EXPECT_FALSE(hinted());
    PlaceCar({0, 0, 30}, 90);
    engine::Runtime::Step(kFrame);
    EXPECT_FALSE(goal.IS_GOAL()) << "outside";
  }
}

}  // namespace
}  // namespace errand_testing
