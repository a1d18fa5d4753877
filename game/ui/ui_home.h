// The home screen's logic: the level text, the showroom's arrows, the shown car's stats
// and its buy, select and in-use marks, the buttons that open the daily reward, the
// lucky spin and the booster shop, and the play button that loads the gameplay scene
// behind a loading bar. The car in use is the stored "current_id_car"; the showroom
// position is only what the player looks at.
#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

class UIHome : public engine::Behaviour {
 public:
  // Set when the screen is created; empty once its scene is gone.
  static inline engine::Ref<UIHome> INSTANCE;

  static constexpr const char* kGamePlayScene = "GamePlay";
  static constexpr const char* kVideoPlacement = "free_car";
  static constexpr const char* kInsufficientCoins = "Insufficient Coins";
  static constexpr const char* kChosenLevelKey = "currentlevel";
  static constexpr float kShowroomStartDelay = 0.2f;  // real seconds after the screen starts
  static constexpr float kScrollSeconds = 0.5f;
  static constexpr float kStatSeconds = 0.25f;
  static constexpr float kMusicOffAt = 0.96f;  // share of the loading bar

  engine::Ref<engine::GameObject> Panel_Home;
  engine::Ref<engine::CanvasGroup> panelHome_CanvasGroup;
  engine::Ref<engine::Text> levelText;
  engine::Ref<engine::Text> Text_Car_Speed, Text_Car_HP;
  engine::Ref<engine::Text> Text_Car_Name;  // the shown car's name
  // Stat bars: their horizontal scale is the rating's share of its maximum.
  engine::Ref<engine::Image> Image_Fill_Speed_Car, Image_Fill_HP_Car;
  engine::Ref<engine::GameObject> Button_Buy_Car_By_Coin;
  engine::Ref<engine::Text> text_Coin_Buy_Car;
  engine::Ref<engine::GameObject> Button_Buy_Car_By_Video;
  engine::Ref<engine::GameObject> Button_Select_Car;
  engine::Ref<engine::GameObject> GO_Selected;            // the mark of the car in use
  engine::Ref<engine::GameObject> leftArrow, rightArrow;  // each with a Button
  engine::Ref<engine::GameObject> Panel_Loading_Bar;
  engine::Ref<engine::Image> Fill_Loading_Bar;
  // The showroom's display models, in catalogue order. They live with this scene, so the
  // screen lends them to the surviving catalogue (its car_Model) when it starts.
  std::vector<engine::Ref<engine::GameObject>> Showroom_Car_Models;

  int selectedCar = 0;                 // the position last drawn by UpdateShowHideArrow
  float time_Delay_Load_Scene = 2.0f;  // seconds before the scene load starts

  // Bound to buttons
  void LoadGameplayByCurrentIndexLevel();
  // A level-select button, with its zero-based level index.
  void LoadGameplayByIndexLevel(int index);
  void OnButtonArrowLeft() { Browse(-1); }
  void OnButtonArrowRight() { Browse(+1); }
  void Button_Select();
  void Button_Buy_By_Coin();
  void Button_Buy_By_Video();
  void Button_Daily_Reward();
  void OnButtonSpin();
  void OnButtonShop();

  // Called by the overlay and the daily reward
  // Shows the home panel and gives it input back.
  void ShowPanelHome();
  // The home panel stays visible but takes no input and lets touches through.
  void DisablePanelHomeNoGraphic();

  void UpdateLevel();
  void UpdateCarStatToUI(int ID);
  void UpdateShowHideArrow();

  // The loading bar's fill for the scene load's progress: the engine's progress stops at
  // 0.9 until the scene activates, so 0.9 fills the bar.
  static float LoadingBarFill(float progress);
  // The gameplay scene's load once the play button's wait is over (empty before).
  engine::AsyncOperation& SceneLoad() { return sceneLoad_; }

 protected:
  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;

 private:
  engine::Coroutine ShowroomStartRoutine();
  void ShowroomStart();
  void Browse(int step);
  void StartLevel();
  engine::Coroutine LoadSceneRoutine();
  static int CurrentCar();

  bool started_ = false;
  engine::tween::Tween speedBar_, hpBar_;
  engine::AsyncOperation sceneLoad_;
};
