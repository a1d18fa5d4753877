/*
 * Drives the gameplay screen in both directions: events from quests and the clock become panel and
 * text changes, and button presses become quest steps, rewards and scene loads. Awake publishes
 * the instance and subscribes to the events, whose handlers end in the same methods that other
 * code can call directly. The errand buttons close their dialog, reopen the input gate and pass
 * the outcome to the quest system or the people on the street. The win buttons share one path that
 * stores progress before it leaves the scene. OnWinGame must run before the double-coin reward,
 * because it sets the bonus that the reward pays again.
 */
#include "game/ui/ui_manager.h"
#include "game/ui/show.h"

#include <cmath>

#include "engine/core/active_registry.h"

#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "game/city/traffic_person.h"
#include "game/economy/boost_controller.h"
#include "game/economy/game_data_base.h"
#include "game/economy/level_count.h"
#include "game/quest/system_quest.h"
#include "game/session/gameplay_controller.h"
#include "game/quest/quest_goal_person.h"
#include "game/ui/audio_manager.h"
#include "game/ui/hud_ads.h"
#include "game/ui/immortal_canvas.h"
#include "game/base/level_events.h"
#include "game/base/number_text.h"
#include "game/vehicle/input_manager.h"

// The quoted names are written separately from the members, so renaming a member in C++ does not
// rename what is registered here. winBonusCoin is not registered: it starts at 0 and gets its
// value from OnWinGame.
ENGINE_REFLECT(UIManager) {
  type.Base<engine::Behaviour>();
  type.Field("Fill_Time_GO", &UIManager::Fill_Time_GO)
      .Field("Fill_Amount_Time", &UIManager::Fill_Amount_Time)
      .Field("Panel_Dialog_Quest_Cake", &UIManager::Panel_Dialog_Quest_Cake)
      .Field("Panel_Dialog_Quest_Person", &UIManager::Panel_Dialog_Quest_Person)
      .Field("Panel_Dialog_Quest_Car", &UIManager::Panel_Dialog_Quest_Car)
      .Field("Button_Get_Cake", &UIManager::Button_Get_Cake)
      .Field("Button_Serve_Cake", &UIManager::Button_Serve_Cake)
      .Field("Button_Get_Person", &UIManager::Button_Get_Person)
      .Field("Button_Serve_Person", &UIManager::Button_Serve_Person)
      .Field("Button_Get_Car", &UIManager::Button_Get_Car)
      .Field("Button_Serve_Car", &UIManager::Button_Serve_Car)
      .Field("Text_Description_Dialog_Quest_Cake", &UIManager::Text_Description_Dialog_Quest_Cake)
      .Field("Text_Description_Dialog_Quest_Person", &UIManager::Text_Description_Dialog_Quest_Person)
      .Field("Text_Description_Dialog_Quest_Car", &UIManager::Text_Description_Dialog_Quest_Car)
      .Field("Text_Coin", &UIManager::Text_Coin)
      .Field("Text_Time_Finish", &UIManager::Text_Time_Finish)
      .Field("panel_Win", &UIManager::panel_Win)
      .Field("panel_Win_Canvas_Group", &UIManager::panel_Win_Canvas_Group)
      .Field("WinCoinText", &UIManager::WinCoinText)
      .Field("x2Button", &UIManager::x2Button)
      .Field("Panel_Notify_Wrong_Arrow_Direction", &UIManager::Panel_Notify_Wrong_Arrow_Direction)
      .Field("Text_Notify_Wrong_Arrow_Direction", &UIManager::Text_Notify_Wrong_Arrow_Direction)
      .Method("ShowPanelWin", &UIManager::ShowPanelWin)
      .Method("Button_Nhan_Banh", &UIManager::Button_Nhan_Banh)
      .Method("Button_Giao_Banh", &UIManager::Button_Giao_Banh)
      .Method("Button_Nhan_Nguoi", &UIManager::Button_Nhan_Nguoi)
      .Method("Button_Giao_Nguoi", &UIManager::Button_Giao_Nguoi)
      .Method("Button_Nhan_Xe", &UIManager::Button_Nhan_Xe)
      .Method("Button_Giao_Xe", &UIManager::Button_Giao_Xe)
      .Method("Button_Heart", &UIManager::Button_Heart)
      .Method("Button_Shield", &UIManager::Button_Shield)
      .Method("Button_Clock", &UIManager::Button_Clock)
      .Method("Button_X2Coin", &UIManager::Button_X2Coin)
      .Method("Button_Reviail", &UIManager::Button_Reviail)
      .Method("Button_Win", &UIManager::Button_Win)
      .Method("Button_Home_In_Panel_Win", &UIManager::Button_Home_In_Panel_Win)
      .Method("Button_Next_Level", &UIManager::Button_Next_Level)
      .Method("Button_Replay", &UIManager::Button_Replay)
      .Method("Button_Home_In_Panel_Lose", &UIManager::Button_Home_In_Panel_Lose)
      .Method("ButtonX2Coin", &UIManager::ButtonX2Coin);
}

namespace {}  // namespace

// The handlers capture the bare `this`, so each subscription is kept in a member and held no
// longer than the object it calls into.
void UIManager::Awake() {
  INSTANCE = engine::Ref<UIManager>(this);
  holdHeard_ = SceneEvents::Subscribe<HoldProgress>([this](const HoldProgress& e) {
    switch (e.step) {
      case HoldProgress::Step::Start: Active_Fill_Time(); break;
      case HoldProgress::Step::Held: Update_Fill_Time(e.seconds); break;
      case HoldProgress::Step::Stop: Deactive_Fill_Time(); break;
    }
  });
  dialogsHeard_ = SceneEvents::Subscribe<QuestDialog>([this](const QuestDialog& e) {
    // Whatever is neither Cake nor Person becomes Car, so a new kind of quest dialog needs its own
    // branch here or it would open the car panel.
    const Dialog d = e.kind == QuestDialog::Kind::Cake     ? Dialog::Cake
                     : e.kind == QuestDialog::Kind::Person ? Dialog::Person
                                                           : Dialog::Car;
    ShowDialog(d, e.serve, e.text);
  });
  clockHeard_ = SceneEvents::Subscribe<ClockShown>([this](const ClockShown& e) {
    // Splits the seconds for a method that takes minutes and seconds: 125.5 becomes 2 and 5.5. The
    // cast drops the fraction before the division, and fmod keeps it in the seconds part.
    Set_Time_Finish_UI(static_cast<int>(e.secondsLeft) / 60, std::fmod(e.secondsLeft, 60.0f));
  });
  headingsHeard_ = SceneEvents::Subscribe<WrongHeading>([this](const WrongHeading& e) {
    if (e.wrong)
      ShowUI_NotifyWrongArrowDirection(e.hint);
    else
      HideUI_NotifyWrongArrowDirection();
  });
}

// Reads the saved balance at the moment of the call, with 0 as the fallback. The text is a
// snapshot and does not follow later changes by itself.
void UIManager::Set_Coin_UI() { Write(Text_Coin, std::to_string(GetSavedInt(USERSTAT::KEY_COIN, 0))); }

void UIManager::Set_Time_Finish_UI(int minute, float second) {
  // Joined into one number again so that rounding can carry into the minutes: 1 and 59.7 go in as
  // 119.7, which rounds to two full minutes.
  Write(Text_Time_Finish, ClockText(static_cast<float>(minute) * 60 + second));
}

void UIManager::Active_Fill_Time() { Show(Fill_Time_GO, true); }
void UIManager::Deactive_Fill_Time() { Show(Fill_Time_GO, false); }
void UIManager::Update_Fill_Time(float value) {
  if (Fill_Amount_Time) Fill_Amount_Time->fillAmount = value;
}

void UIManager::ShowUI_NotifyWrongArrowDirection(const std::string& hint) {
  // The hint is written first, so the panel opens with its new text and not the previous one.
  Write(Text_Notify_Wrong_Arrow_Direction, hint);
  Show(Panel_Notify_Wrong_Arrow_Direction, true);
}
void UIManager::HideUI_NotifyWrongArrowDirection() { Show(Panel_Notify_Wrong_Arrow_Direction, false); }

// Both entry routes, the QuestDialog event and the On_Event methods, end here. `serve` drives the
// two buttons of a panel with opposite values, so one call leaves just one of them on: false gives
// the Get button, true the Serve button.
void UIManager::ShowDialog(Dialog dialog, bool serve, const std::string& text) {
  switch (dialog) {
    case Dialog::Cake:
      Show(Panel_Dialog_Quest_Cake, true);
      Show(Panel_Dialog_Quest_Person, false);
      Show(Button_Get_Cake, !serve);
      Show(Button_Serve_Cake, serve);
      Write(Text_Description_Dialog_Quest_Cake, text);
      break;
    case Dialog::Person:
      Show(Panel_Dialog_Quest_Person, true);
      Show(Panel_Dialog_Quest_Cake, false);
      Show(Button_Get_Person, !serve);
      Show(Button_Serve_Person, serve);
      Write(Text_Description_Dialog_Quest_Person, text);
      break;
    case Dialog::Car:
      Show(Panel_Dialog_Quest_Person, false);
      Show(Panel_Dialog_Quest_Cake, false);
      Show(Panel_Dialog_Quest_Car, true);
      Show(Button_Get_Car, !serve);
      Show(Button_Serve_Car, serve);
      Write(Text_Description_Dialog_Quest_Car, text);
      break;
  }
}

void UIManager::On_Event_Get_Cake(const std::string& text) { ShowDialog(Dialog::Cake, false, text); }
void UIManager::On_Event_Serve_Cake(const std::string& text) { ShowDialog(Dialog::Cake, true, text); }
void UIManager::On_Event_Get_Person(const std::string& text) { ShowDialog(Dialog::Person, false, text); }
void UIManager::On_Event_Serve_Person(const std::string& text) { ShowDialog(Dialog::Person, true, text); }
void UIManager::On_Event_Get_Car(const std::string& text) { ShowDialog(Dialog::Car, false, text); }
void UIManager::On_Event_Serve_Car(const std::string& text) { ShowDialog(Dialog::Car, true, text); }

// Pays nothing and opens nothing: it keeps the bonus for X2Coin_Reward, writes it on the win panel
// and refreshes the coin display of the other canvas. ShowPanelWin opens the panel.
void UIManager::OnWinGame(int bonus) {
  winBonusCoin = bonus;
  Write(WinCoinText, std::to_string(winBonusCoin));
  ImmortalCanvas::Instance()->UpdateCoinInfo();
}

// The panel stays visible but stops reacting, and touches pass through it to whatever lies behind.
// ShowPanelWin sets both flags back.
void UIManager::DisablePanelWinNoGraphic() {
  if (!panel_Win_Canvas_Group) return;
  panel_Win_Canvas_Group->interactable = false;
  panel_Win_Canvas_Group->blocksRaycasts = false;
}

// The panel is shown before the group is checked, so a scene without a canvas group still gets its
// win panel.
void UIManager::ShowPanelWin() {
  Show(panel_Win, true);
  if (!panel_Win_Canvas_Group) return;
  panel_Win_Canvas_Group->interactable = true;
  panel_Win_Canvas_Group->blocksRaycasts = true;
}

namespace {
void HandOver() { AudioManager::INSTANCE()->Play_Nhan_Va_Giao_Clip(); }

// The cake customer of the open dialog hands the cake over or takes it and walks home.
void CakeCustomerGoesHome(bool takesCake) {
  PersonCake* customer = TrafficPerson::INSTANCE()->Current_Personcake.get();
  if (!customer) return;  // already home, or never made (the spawner logged why)
  // The calls are named from the customer's side, so they cross over: the player's
  // Button_Nhan_Banh ends in the customer's GiaoBanh, and Button_Giao_Banh in NhanBanh.
  if (takesCake)
    customer->NhanBanh();
  else
    customer->GiaoBanh();
}
}  // namespace

void UIManager::Button_Nhan_Banh() {
  Show(Panel_Dialog_Quest_Cake, false);
  // The quest advances whether or not a customer is there, since CakeCustomerGoesHome returns
  // quietly without one. A missing customer cannot hold up the errand.
  SystemQuest::INSTANCE()->Next_Quest();
  CakeCustomerGoesHome(false);
  InputManager::Gate(true);
  HandOver();
}

void UIManager::Button_Giao_Banh() {
  Show(Panel_Dialog_Quest_Cake, false);
  SystemQuest::INSTANCE()->Next_Quest();
  CakeCustomerGoesHome(true);
  InputManager::Gate(true);
  HandOver();
}

void UIManager::Button_Nhan_Nguoi() {
  Show(Panel_Dialog_Quest_Person, false);
  InputManager::Gate(true);
  // Looked up before Next_Quest, so the passenger removed is the one of this dialog, whatever the
  // next quest puts in Current_Persontaxi. With none there, the quest still advances.
  if (PersonTaxi* passenger = TrafficPerson::INSTANCE()->Current_Persontaxi.get())
    engine::Runtime::Destroy(passenger->gameObject());
  SystemQuest::INSTANCE()->Next_Quest();
  HandOver();
}

void UIManager::Button_Giao_Nguoi() {
  Show(Panel_Dialog_Quest_Person, false);
  InputManager::Gate(true);
  // Unlike the other errand buttons, this one does not call Next_Quest: the quest waits for the
  // passenger to arrive. Without an open drop-off nobody is made to walk, so the error is logged
  // and the quest stays where it is.
  if (const QuestGoalServePerson* dropOff = SystemQuest::INSTANCE()->temp_Ref_QuestGoalServePerson)
    TrafficPerson::INSTANCE()->Make_Single_PersonGoDownCarGrab_In_Quest(dropOff->Position_House,
                                                                        dropOff->Position_TiepXuc);
  else
    engine::Log::Error("UIManager: Button_Giao_Nguoi with no passenger drop-off open; nobody gets out");
  HandOver();
}

void UIManager::Button_Nhan_Xe() {
  Show(Panel_Dialog_Quest_Car, false);
  InputManager::Gate(true);
  SystemQuest::INSTANCE()->Next_Quest();
  HandOver();
}

// Hooking and leaving the car need the same steps on this side, so a change to Button_Nhan_Xe
// changes both.
void UIManager::Button_Giao_Xe() { Button_Nhan_Xe(); }

void UIManager::Button_Heart() { BoostController::INSTANCE()->Boost_Health(); }
void UIManager::Button_Shield() { BoostController::INSTANCE()->Boost_Shield(); }
void UIManager::Button_Clock() { BoostController::INSTANCE()->Boost_TimeClock(); }
void UIManager::Button_X2Coin() { BoostController::INSTANCE()->Boost_X2Coin(); }

void UIManager::Button_Reviail() { GamePlayController::INSTANCE()->OnGameReviail(); }

namespace {
// The level chosen on the level-select panel that this scene plays, 0 for the stored one.
int ChosenLevelPlayed() {
  // A scene without a controller counts as playing the stored level.
  const GamePlayController* controller = engine::FindObjectOfType<GamePlayController>();
  return controller ? controller->Chosen_Level_Played : 0;
}
}  // namespace

void UIManager::AdvanceLevelAndLoad(const std::string& scene) {
  const GamePlayController* controller = engine::FindObjectOfType<GamePlayController>();
  // The level played is asked for first because the win may already have raised the stored one,
  // and counting from that would skip a level. The stored level is only the fallback when there is
  // no controller.
  const int level = controller ? controller->Level_Played() : GameDataBase::GetCurrentLevel();
  // Returns before the store below, so winning the last level does not raise the progress past it
  // from here.
  if (level >= kLastLevel) {
    // Nothing lies past the last level: every button goes home, and says why.
    if (scene == "GamePlay") ImmortalCanvas::Instance()->ShowTextInfo(kAllLevelsPlayed);
    engine::SceneManager::LoadScene("Home");
    return;
  }
  // The win stored the progress already (again here, for a panel shown without one); a
  // level replayed below the level reached plays the next one once and the progress
  // stays. The raise is one store operation, so progress saved meanwhile is never taken
  // back.
  GameDataBase::StoreLevelReached(level);
  // With progress at 8 and level 3 replayed, the store leaves 8, which is not 4, so level 4 is
  // chosen. With level 8 played at progress 8, the store gives 9, which matches, and no choice is
  // needed. Both steps come before LoadScene so that the new scene finds them done.
  if (scene == "GamePlay" && GameDataBase::GetCurrentLevel() != level + 1) GamePlayController::ChooseLevel(level + 1);
  engine::SceneManager::LoadScene(scene);
}

// Going home after a win stores the progress just as Next Level does, but chooses no level, since
// that happens only for the gameplay scene.
void UIManager::Button_Win() { AdvanceLevelAndLoad("Home"); }
void UIManager::Button_Home_In_Panel_Win() { AdvanceLevelAndLoad("Home"); }
void UIManager::Button_Next_Level() { AdvanceLevelAndLoad("GamePlay"); }

void UIManager::Button_Replay() {
  // A chosen level is played again, not the stored one.
  if (const int chosen = ChosenLevelPlayed(); chosen > 0) GamePlayController::ChooseLevel(chosen);
  // Loads the active scene again by its build index. Nothing is stored on this path, so a replay
  // leaves the progress alone.
  engine::SceneManager::LoadScene(engine::SceneManager::GetActiveScene().buildIndex());
}

void UIManager::Button_Home_In_Panel_Lose() { engine::SceneManager::LoadScene("Home"); }

void UIManager::ButtonX2Coin() {
  // The video finishes later, when this HUD may be gone with its scene. The Ref can be tested for
  // that in the callback, where a bare `this` would dangle; in that case no reward is paid.
  engine::Ref<UIManager> self(this);
  Show_Rewarded_Video("x2_coin", [self] {
    if (self) self->X2Coin_Reward();
  });
}

void UIManager::X2Coin_Reward() {
  // Paid before the doubling. With a bonus of 50, the win paid 50 and this pays 50 more, so the
  // 100 then shown is the true total; in the other order it would pay 100, making 150.
  GameDataBase::ChangeCoin(winBonusCoin);
  winBonusCoin *= 2;
  Write(WinCoinText, std::to_string(winBonusCoin));
  // winBonusCoin now holds the doubled amount, so a second reward would pay that. Hiding the
  // button keeps it to one per win.
  Show(x2Button, false);
}
