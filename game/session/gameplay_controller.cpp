/*
 * Takes one level from scene creation to its end. Awake picks the level, fills the level state and
 * places the car; Update then runs the quest, map, route and arrow steps, but only while the
 * component is enabled and after Gameplay_Start_Update has been called. Win, time-out and loss
 * share one flag, LevelState::over: the first of them sets it, the others are dropped while it
 * stands, and OnGameReviail clears it. What follows an end, a reward screen or a request for an
 * ad, waits in a delayed call owned by this component.
 */
#include "game/session/gameplay_controller.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/core/active_registry.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/tween/tween.h"
#include "engine/tween/value_tweens.h"
#include "game/base/level_events.h"
#include "game/economy/daily_reward.h"
#include "game/economy/game_data_base.h"
#include "game/economy/win_bonus.h"
#include "game/quest/arrow_direction_quest.h"
#include "game/quest/mini_map.h"
#include "game/quest/route_guide.h"
#include "game/quest/system_quest.h"
#include "game/session/level_controller.h"
#include "game/session/level_reports.h"
#include "game/session/manager_object_gameplay.h"
#include "game/ui/audio_manager.h"
#include "game/ui/immortal_canvas.h"
#include "game/ui/ui_manager.h"
#include "game/vehicle/input_manager.h"

namespace {
// The choice is static and outlives a scene, so a reset has to clear it; otherwise a level chosen
// but not yet played would decide the first scene after the reset.
[[maybe_unused]] const bool chosenLevelResetRegistered =
    (engine::Runtime::OnReset([] { GamePlayController::ChooseLevel(0); }), true);
}  // namespace

ENGINE_REFLECT(GamePlayController) {
  type.Base<engine::Behaviour>();
  // The strings must match whatever refers to these members by name, odd spellings included.
  // OnGameLose is overloaded, so the cast picks the version without arguments.
  type.Field("user_Stat", &GamePlayController::user_Stat)
      .Field("List_Level", &GamePlayController::List_Level)
      .Field("IS_TESTER", &GamePlayController::IS_TESTER)
      .Field("Barrie_Car_Station", &GamePlayController::Barrie_Car_Station)
      .Field("Barrie_Car_Station_BoxCollider_Safe", &GamePlayController::Barrie_Car_Station_BoxCollider_Safe)
      .Field("Mission_Panel", &GamePlayController::Mission_Panel)
      .Field("healthBarWorld", &GamePlayController::healthBarWorld)
      .Field("cameraFollow", &GamePlayController::cameraFollow)
      .Field("arrowTemplate", &GamePlayController::arrowTemplate)
      .Field("targetTemplate", &GamePlayController::targetTemplate)
      .Field("Event_Game_Win", &GamePlayController::Event_Game_Win)
      .Field("Event_Game_Lose", &GamePlayController::Event_Game_Lose)
      .Field("Event_Game_Defeat", &GamePlayController::Event_Game_Defeat)
      .Field("Event_Game_Start", &GamePlayController::Event_Game_Start)
      .Field("Event_Game_Reviail", &GamePlayController::Event_Game_Reviail)
      .Method("OnGameWin", &GamePlayController::OnGameWin)
      .Method("OnGameDefeat", &GamePlayController::OnGameDefeat)
      .Method("OnGameLose", static_cast<void (GamePlayController::*)()>(&GamePlayController::OnGameLose))
      .Method("OnGameReviail", &GamePlayController::OnGameReviail)
      .Method("OnGameStart", &GamePlayController::OnGameStart)
      .Method("Gameplay_Start_Update", &GamePlayController::Gameplay_Start_Update)
      .Method("GamePlay_Stop", &GamePlayController::GamePlay_Stop)
      .Method("GamePlay_UnStop", &GamePlayController::GamePlay_UnStop);
}

namespace {
// An event list counts as present when something listens to it.
bool Present(const engine::Event& e) { return e.listenerCount() > 0; }
}  // namespace

// Index_Level gets a different meaning in each mode: designer mode stores the number from the
// object's name, normal play a position counted from 0. Level_Played evens this out, so level 7 is
// stored as 7 or as 6 and reported as 7 both times. On a null result Awake goes on without a
// layout.
LevelController* GamePlayController::SelectLevel() {
  if (IS_TESTER) {
    // The designer's own active level object; its layout may not be set up yet.
    LevelController* level = nullptr;
    // The first active entry ends the search even if it has no LevelController; the scene-wide
    // search below then takes over.
    for (const engine::Ref<engine::GameObject>& entry : List_Level)
      if (entry && entry->activeSelf()) {
        level = entry->GetComponent<LevelController>();
        break;
      }
    if (!level) level = engine::FindObjectOfType<LevelController>();
    if (!level) {
      engine::Log::Error("GamePlayController: designer mode without an active level object");
      Index_Level = 0;
      return nullptr;
    }
    Index_Level = level->GetLevel();
    return level;
  }
  // Reading and clearing in one step makes the choice count for one scene: a reload after it plays
  // the stored level. Designer mode returns before this and leaves the choice in place.
  const int chosen = std::exchange(Chosen_Level, 0);
  const int stored = chosen > 0 ? chosen : GameDataBase::GetCurrentLevel();
  const int count = static_cast<int>(List_Level.size());
  if (count == 0) {
    engine::Log::Error("GamePlayController: List_Level is empty; no level to play");
    // The index still follows the wanted level, so Level_Played names it in the start report:
    // stored level 3 gives index 2 and is reported as 3.
    Index_Level = stored - 1;
    return nullptr;
  }
  // A stored level without a level object plays the nearest one; the store keeps its value.
  const int played = std::clamp(stored, 1, count);
  // With 10 entries a stored level 12 is played as 10, so Index_Level becomes 9 and reports say
  // 10.
  if (played != stored)
    engine::Log::Warning("GamePlayController: stored level " + std::to_string(stored) + " has no level object (1 to " +
                         std::to_string(count) + "); playing level " + std::to_string(played));
  Index_Level = played - 1;
  // Holds the level after clamping, not the number asked for; 0 marks a scene that plays the
  // stored level.
  Chosen_Level_Played = chosen > 0 ? played : 0;
  const engine::Ref<engine::GameObject>& entry = List_Level[static_cast<std::size_t>(Index_Level)];
  if (!entry) {
    engine::Log::Error("GamePlayController: List_Level entry " + std::to_string(Index_Level) + " is empty");
    return nullptr;
  }
  // Only this entry is switched on and no other is switched off, so the scene must keep its level
  // objects inactive.
  entry->SetActive(true);
  LevelController* level = entry->GetComponent<LevelController>();
  if (!level) engine::Log::Error("GamePlayController: level object '" + entry->name() + "' has no LevelController");
  return level;
}

namespace {
constexpr float kPedestrianLossSeconds = 1;  // real time from a strike to the loss
}  // namespace

// Adds the component at the first call and returns the same one afterwards. Level_Over tests
// state_ itself and so says false until then.
LevelState& GamePlayController::State() {
  if (!state_) state_ = engine::Ref<LevelState>(&gameObject().AddComponent<LevelState>());
  return *state_;
}

// The order matters: the level is selected first because the safe point, the barrier, the car's
// place and the report depend on it, and the car is moved before the camera snaps to its target.
// The event handlers capture this, so their subscriptions are kept in members.
void GamePlayController::Awake() {
  wrecksHeard_ = SceneEvents::Subscribe<CarWrecked>([this](const CarWrecked&) { OnGameLose(kReasonWrecked); });
  coinsHeard_ =
      SceneEvents::Subscribe<CoinPickedUp>([this](const CoinPickedUp& e) { user_Stat.Increament_Coin(e.coins); });
  // The loss belongs to the level: a second strike still counts after the first one
  // took its pedestrian.
  strikesHeard_ = SceneEvents::Subscribe<PedestrianStruck>([this](const PedestrianStruck&) {
    // Each strike starts its own wait, and OnGameLose sorts them out. Of two strikes 0.4 s apart,
    // the second call comes 0.4 s after the loss and is dropped, unless a revive in between has
    // cleared the flag; then it is a new loss.
    engine::tween::DOVirtual::DelayedCall(
        kPedestrianLossSeconds, [this] { OnGameLose(kReasonPedestrian); }, true)
        .SetOwner(*this);
  });
  LevelController* level = SelectLevel();
  LevelState& state = State();
  state.designerMode = IS_TESTER;
  if (level) {
    state.safePosition = level->Get_Position_Point_Safe_For_Car();
    state.safeRotation = level->Get_Rotation_Point_Safe_For_Car();
  }
  // Outside designer mode index 4 is level 5, so the barrier is turned and its collider object
  // switched off from level 6 on.
  if (Index_Level > 4) {
    if (Barrie_Car_Station) Barrie_Car_Station->localEulerAngles({0, 0, 22});
    if (Barrie_Car_Station_BoxCollider_Safe) Barrie_Car_Station_BoxCollider_Safe->SetActive(false);
  }
  engine::Transform* car = ManagerObjectGameplay::Get_Transform_Car();
  if (car && level) {
    car->position(level->Get_Position_Point_Start_Of_Car());
    car->eulerAngles(level->Get_Euler_Angle_Point_Start_Of_Car());
  }
  if (cameraFollow) cameraFollow->SnapToTarget();  // the mission panel shows this level's street
  if (Mission_Panel) Mission_Panel->SetActive(true);
  Report_Level_Start(Level_Played());
}

// Only the first enable loads the saved coins and switches the driver off again. Without the flag
// GamePlay_UnStop could not keep it on, and the coin count would be read anew each time.
void GamePlayController::OnEnable() {
  if (firstEnableDone_) return;
  firstEnableDone_ = true;
  user_Stat.COIN(GetSavedInt(USERSTAT::KEY_COIN, 0));
  enabled(false);
}

void GamePlayController::Update() {
  if (!IS_START_UPDATE_GAME) return;
  // The first press after the quest step is released starts the game, once; the steps below run
  // whether or not it has come.
  if (engine::Input::GetMouseButtonDown(0) && !IS_STARTED_GAME) {
    IS_STARTED_GAME = true;
    if (Present(Event_Game_Start)) Event_Game_Start.Invoke();
  }
  // The quest step goes first, so the icon, route and arrow are updated after any change it makes
  // in this frame. The four singletons are used untested and must exist before
  // Gameplay_Start_Update is called.
  SystemQuest::INSTANCE()->Update_System_Work();
  MiniMap::INSTANCE()->Update_Icon_Quest();
  RouteGuide::INSTANCE()->Update_Route();
  ArrowDirectionQuest::INSTANCE()->Update_Direction_Arrow();
  if (healthBarWorld) healthBarWorld->UpdatePositionWorldOnScreen();
}

// The camera trails the car from the moment the driver is on, before the quest step.
void GamePlayController::FixedUpdate() {
  if (!cameraFollow) return;
  cameraFollow->LookAt();
  cameraFollow->Follow();
}

// The scene's own tweens go with its objects when it unloads; the overlay's keep running.
void GamePlayController::OnDestroy() {
  // Time scale and input gate belong to no scene: one left while paused would hand its stopped
  // clock or closed gate to the next.
  engine::Time::timeScale(1);
  InputManager::Gate(true);
}

// Needs a listener: without one a win does nothing and leaves the level open, whereas a defeat or
// loss sets the flag anyway and only skips the event.
void GamePlayController::OnGameWin() {
  if (!Present(Event_Game_Win) || State().over) return;
  // Set before the event, so a listener that leads to another end finds the level already over.
  State().over = true;
  Event_Game_Win.Invoke();
  LevelController::INSTANCE()->DisableAllZone();
  AudioManager::INSTANCE()->Play_Hoan_Thanh_Level_Clip();
  UIManager* ui = UIManager::INSTANCE.get();
  if (ui) ui->DisablePanelWinNoGraphic();
  // A designer's win stops here: no stored progress, reward, bonus or report.
  if (INSTANCE()->IS_TESTER) return;
  // Kept now: a player who leaves on the win panel (or whose tab is closed) has won it.
  GameDataBase::StoreLevelReached(Level_Played());
  if (DailyReward* daily = DailyReward::INSTANCE.get()) daily->UpdateDailyReward();
  ImmortalCanvas* overlay = ImmortalCanvas::Instance();
  overlay->ShowParticleWinUI();
  // The win panel is read before the reward screen covers it.
  endScreen_.Kill();
  // The wait runs on real time, so a stopped game clock does not hold it up. Whether the daily
  // reward or the lucky spin opens is decided when the call fires, not at the win.
  endScreen_ = engine::tween::DOVirtual::DelayedCall(
                   kEndPanelReadSeconds,
                   [] {
                     ImmortalCanvas* overlay = ImmortalCanvas::Instance();
                     if (DailyReward::currentDayReward)
                       overlay->ShowDailyReward();
                     else
                       overlay->ShowLuckySpin();
                   },
                   true)
                   .SetOwner(*this);
  // One amount is both paid and shown, so the panel agrees with the coins stored; it is paid even
  // when there is no UIManager.
  const int bonus = WinBonusCoins(SystemQuest::INSTANCE()->TIME_CURRENT_TO_FINISH());
  GameDataBase::ChangeCoin(bonus);
  if (ui) ui->OnWinGame(bonus);
  Report_Level_End(Level_Played(), true, static_cast<int>(SystemQuest::INSTANCE()->GetPassedTime()));
}

// Shares the flag with a loss but is not one: Losses() does not rise, and no interstitial is asked
// for here.
void GamePlayController::OnGameDefeat() {
  if (State().over) return;
  State().over = true;
  loseReason_ = kReasonTimeUp;
  if (Present(Event_Game_Defeat)) Event_Game_Defeat.Invoke();
}

void GamePlayController::OnGameLose() { OnGameLose(kReasonWrecked); }

void GamePlayController::OnGameLose(const std::string& reason) {
  if (State().over) return;  // what touches the wrecked car after the loss does not count
  State().over = true;
  // Counted after the check above, so a level that is already over adds nothing.
  ++losses_;
  loseReason_ = reason;
  if (Present(Event_Game_Lose)) Event_Game_Lose.Invoke();
  // The number is copied into the delayed call, which then reads nothing from this object.
  const int level = Level_Played();
  Report_Level_End(level, false, static_cast<int>(SystemQuest::INSTANCE()->GetPassedTime()));
  // The reason is read before the ad opens over it. Each loss asks once, a revive in
  // the wait included; whether an ad shows is the ad manager's decision.
  engine::tween::DOVirtual::DelayedCall(
      kEndPanelReadSeconds, [level] { Ask_Lose_Interstitial(level); }, true)
      .SetOwner(*this);
}

// Clears the flag before the event, so listeners see the level running again. The loss count and
// the last reason stay.
void GamePlayController::OnGameReviail() {
  State().over = false;
  if (Present(Event_Game_Reviail)) Event_Game_Reviail.Invoke();
}

void GamePlayController::OnGameStart() {
  if (Present(Event_Game_Start)) Event_Game_Start.Invoke();
}

// Opens Update but does not enable the component, which the first OnEnable has switched off; both
// are needed.
void GamePlayController::Gameplay_Start_Update() { IS_START_UPDATE_GAME = true; }

// Halts the quest step and the camera, leaving the time scale as it is.
void GamePlayController::GamePlay_Stop() { enabled(false); }

void GamePlayController::GamePlay_UnStop() {
  enabled(true);
  engine::Time::timeScale(1);
}
