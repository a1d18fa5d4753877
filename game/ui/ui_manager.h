// The gameplay scene's screen layer: coin counter, level clock, the quest hold bar, the
// quest dialogs, the wrong-way hint and the win panel with its bonus. Buttons of
// the scene are bound to the public operations; quests and the gameplay controller call
// the others.
#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/base/scene_events.h"

class UIManager : public engine::Behaviour {
 public:
  // Set when the HUD is created; empty once its scene is gone.
  static inline engine::Ref<UIManager> INSTANCE;

  engine::Ref<engine::GameObject> Fill_Time_GO;
  engine::Ref<engine::Image> Fill_Amount_Time;
  engine::Ref<engine::GameObject> Panel_Dialog_Quest_Cake;
  engine::Ref<engine::GameObject> Panel_Dialog_Quest_Person;
  engine::Ref<engine::GameObject> Panel_Dialog_Quest_Car;
  engine::Ref<engine::GameObject> Button_Get_Cake, Button_Serve_Cake;
  engine::Ref<engine::GameObject> Button_Get_Person, Button_Serve_Person;
  engine::Ref<engine::GameObject> Button_Get_Car, Button_Serve_Car;
  engine::Ref<engine::Text> Text_Description_Dialog_Quest_Cake;
  engine::Ref<engine::Text> Text_Description_Dialog_Quest_Person;
  engine::Ref<engine::Text> Text_Description_Dialog_Quest_Car;
  engine::Ref<engine::Text> Text_Coin;
  engine::Ref<engine::Text> Text_Time_Finish;
  engine::Ref<engine::GameObject> panel_Win;
  engine::Ref<engine::CanvasGroup> panel_Win_Canvas_Group;
  engine::Ref<engine::Text> WinCoinText;
  engine::Ref<engine::GameObject> x2Button;
  engine::Ref<engine::GameObject> Panel_Notify_Wrong_Arrow_Direction;  // the wrong-way hint: no button, no touch
  engine::Ref<engine::Text> Text_Notify_Wrong_Arrow_Direction;
  int winBonusCoin = 0;
  // What Next Level says on the last level, going home.
  static constexpr const char* kAllLevelsPlayed = "Every level played: well done!";

  // Called by other parts of the game
  void Set_Coin_UI();
  // "mm:ss" of the time left, rounded to whole seconds first: never 60 seconds.
  void Set_Time_Finish_UI(int minute, float second);
  void Active_Fill_Time();
  void Deactive_Fill_Time();
  void Update_Fill_Time(float value);
  void ShowUI_NotifyWrongArrowDirection(const std::string& hint);
  void HideUI_NotifyWrongArrowDirection();
  void On_Event_Get_Cake(const std::string& text);
  void On_Event_Serve_Cake(const std::string& text);
  void On_Event_Get_Person(const std::string& text);
  void On_Event_Serve_Person(const std::string& text);
  void On_Event_Get_Car(const std::string& text);
  void On_Event_Serve_Car(const std::string& text);
  // Shows the win bonus the controller paid (`WinBonusCoins`).
  void OnWinGame(int bonus);
  void DisablePanelWinNoGraphic();
  void ShowPanelWin();

  // Bound to buttons
  // The errand dialogs' buttons. Each reopens the input gate, plays the hand-over sound
  // and closes its dialog. Take and deliver the cake: the quest advances and the customer
  // walks home without or with the cake. Take the passenger: the waiting passenger gets
  // in (is removed) and the quest advances. Drop the passenger: a passenger walks from
  // the car to the house of the open drop-off, and the quest advances on arrival. Hook
  // and leave the broken car: the quest advances (the hitch acted at completion).
  void Button_Nhan_Banh();
  void Button_Giao_Banh();
  void Button_Nhan_Nguoi();
  void Button_Giao_Nguoi();
  void Button_Nhan_Xe();
  void Button_Giao_Xe();
  // The booster buttons: BoostController's Boost_Health, Boost_Shield, Boost_TimeClock
  // and Boost_X2Coin.
  void Button_Heart();
  void Button_Shield();
  void Button_Clock();
  void Button_X2Coin();
  void Button_Reviail();
  void Button_Win();
  void Button_Home_In_Panel_Win();
  void Button_Next_Level();
  void Button_Replay();
  void Button_Home_In_Panel_Lose();
  void ButtonX2Coin();
  // The reward of a completed double-coin video: the bonus is paid again and shown
  // doubled, and the button goes away.
  void X2Coin_Reward();

 protected:
  void Awake() override;
  void Start() override { Set_Coin_UI(); }

 private:
  enum class Dialog { Cake, Person, Car };
  void ShowDialog(Dialog dialog, bool serve, const std::string& text);
  // Stores the next level and loads `scene`; from the last level, loads home.
  void AdvanceLevelAndLoad(const std::string& scene);
  // The quests' hold bar, dialogs, clock and wrong-way notice follow what the quests announce.
  SceneEvents::Subscription holdHeard_, dialogsHeard_, clockHeard_, headingsHeard_;
};
