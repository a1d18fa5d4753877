// The driver of one level in the gameplay scene. When the scene is created it picks and
// activates the stored level, places the car and opens the mission panel; then it
// switches itself off until the scene's wiring switches it on and starts the quest step.
// It is also the hub through which the level ends: win, defeat by time-out, loss and
// revive each invoke an event list whose listeners the scene attaches (and which must
// switch the driver off, so that each end happens once).
#pragma once
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/scene_file.h"
#include "engine/core/transform.h"
#include "engine/tween/tween.h"
#include "game/base/level_state.h"
#include "game/base/scene_events.h"
#include "game/base/singleton.h"
#include "game/session/user_stat.h"
#include "game/vehicle/camera_follow.h"
#include "game/vehicle/health_bar_world.h"

class LevelController;

class GamePlayController : public BasicSingleton<GamePlayController> {
 public:
  USERSTAT user_Stat;
  std::vector<engine::Ref<engine::GameObject>> List_Level;  // entry 0 is level 1
  bool IS_TESTER = false;                                   // designer mode
  engine::Ref<engine::Transform> Barrie_Car_Station;
  engine::Ref<engine::GameObject> Barrie_Car_Station_BoxCollider_Safe;
  engine::Ref<engine::GameObject> Mission_Panel;
  engine::Ref<HealthBarWorld> healthBarWorld;  // placed every frame of the quest step
  engine::Ref<CameraFollow> cameraFollow;      // moved every physics step while on
  engine::Template arrowTemplate;
  engine::Template targetTemplate;
  int Index_Level = 0;
  // A level (from 1) chosen on the level-select panel, or by the win panel's buttons: the
  // next gameplay scene plays it once instead of the stored level, and the stored
  // progress stays as it is. The one way in; 0 chooses none.
  static void ChooseLevel(int level) { Chosen_Level = level; }
  static int ChosenLevel() { return Chosen_Level; }
  // The chosen level this scene plays (from 1); 0 when it plays the stored one.
  int Chosen_Level_Played = 0;
  bool IS_STARTED_GAME = false;
  bool IS_START_UPDATE_GAME = false;
  engine::Event Event_Game_Win;
  engine::Event Event_Game_Lose;
  engine::Event Event_Game_Defeat;
  engine::Event Event_Game_Start;
  engine::Event Event_Game_Reviail;

  USERSTAT& USER_STAT() { return user_Stat; }
  // The level this scene plays, from 1, as every level report gives it: in designer mode
  // the number in the level object's name, else Index_Level + 1.
  int Level_Played() const { return IS_TESTER ? Index_Level : Index_Level + 1; }

  // Why the level was lost, as the end panels say it; set before their events.
  static constexpr const char* kReasonPedestrian = "You struck a pedestrian";
  static constexpr const char* kReasonWrecked = "Your car is wrecked";
  static constexpr const char* kReasonTimeUp = "Time is up";
  // Real seconds the end panels are seen alone before an ad or a reward screen opens.
  static constexpr float kEndPanelReadSeconds = 1.5f;
  const std::string& Lose_Reason() const { return loseReason_; }
  // Whether the level has ended (won, out of time or lost) and not been revived since:
  // an end that comes while it is over does nothing, so a wrecked car is lost once.
  bool Level_Over() const { return state_ && state_->over; }
  // The losses of this level so far (each revive allows one more).
  int Losses() const { return losses_; }

  void OnGameWin();
  void OnGameDefeat();
  void OnGameLose();
  // A loss with its reason shown on the end panels.
  void OnGameLose(const std::string& reason);
  void OnGameReviail();
  void OnGameStart();
  void Gameplay_Start_Update();
  void GamePlay_Stop();
  void GamePlay_UnStop();

 protected:
  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void FixedUpdate() override;
  void OnDestroy() override;

 private:
  // Index_Level and the layout of the level to play (null when there is none).
  LevelController* SelectLevel();
  bool firstEnableDone_ = false;
  // The level state the car and the streets read; made at the first need.
  LevelState& State();
  engine::Ref<LevelState> state_;
  int losses_ = 0;
  std::string loseReason_ = kReasonWrecked;
  engine::tween::Tween endScreen_;  // the reward screen waiting to open after a win
  // What the car and the streets announce: a coin taken, a pedestrian struck.
  SceneEvents::Subscription coinsHeard_, strikesHeard_, wrecksHeard_;
  static inline int Chosen_Level = 0;  // taken (and cleared) when a scene selects its level
};
