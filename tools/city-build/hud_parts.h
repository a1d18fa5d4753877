// The pieces of the gameplay screen layer, built one group per file and wired in hud.cpp.
#pragma once
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "game/session/gameplay_controller.h"
#include "game/ui/star_row.h"
#include "game/ui/ui_manager.h"
#include "game/vehicle/camera_follow.h"
#include "game/vehicle/car_controller2.h"
#include "game/vehicle/car_health.h"
#include "game/vehicle/car_skill.h"
#include "game/vehicle/health_bar_world.h"
#include "tools/city-build/hud_widgets.h"

namespace city_build::hud {

// What the HUD follows and drives in the world; any of it may be missing.
struct WorldParts {
  engine::Camera* camera = nullptr;      // the main camera
  CameraFollow* cameraFollow = nullptr;  // on the main camera
  engine::Transform* car = nullptr;
  CarController2* carController = nullptr;
  CarHealth* carHealth = nullptr;
  CarSkill* carSkill = nullptr;
};

// What the builders made that the wiring needs.
struct HudParts {
  engine::GameObject* canvas = nullptr;
  UIManager* ui = nullptr;
  engine::GameObject* controls = nullptr;   // stick, hint, arrow, health bar: shown while driving
  HealthBarWorld* healthBar = nullptr;      // placed under the car by the driver
  engine::GameObject* hintDrive = nullptr;  // gone at the first touch
  engine::GameObject* missionPanel = nullptr;
  engine::Button* startMission = nullptr;
  engine::GameObject* notice = nullptr;  // the wrong-way hint
  engine::Button* win = nullptr;
  engine::Button* homeWin = nullptr;
  engine::Button* nextLevel = nullptr;
  engine::Button* x2Coin = nullptr;
  engine::GameObject* losePanel = nullptr;
  engine::GameObject* defeatPanel = nullptr;
  engine::Button* replayLose = nullptr;
  engine::Button* homeLose = nullptr;
  engine::Button* replayDefeat = nullptr;
  engine::Button* homeDefeat = nullptr;
  engine::GameObject* revivePanel = nullptr;
  engine::Button* pauseButton = nullptr;
  engine::GameObject* boosters = nullptr;  // the booster buttons' group
  engine::Button* revive = nullptr;
  engine::Button* noThanks = nullptr;
};

// Coin counter, clock, hold bar, mini-map frame, and the controls group (stick, screen
// arrow, health bar).
void BuildPlayLayer(HudParts& hud, const WorldParts& world);
// The four booster buttons (heal, shield, extra time, double coins) with their stock
// badges, video markers and skill overlays, run by a BoostController; in the controls
// group, so they show while driving.
void BuildBoosters(HudParts& hud, const WorldParts& world);
// Mission panel, wrong-direction notice and the three errand dialogs.
void BuildQuestPanels(HudParts& hud);
// Win, loss, time-out and revive panels.
void BuildEndPanels(HudParts& hud);
// The pause panel over everything, opened by the pause button and Escape; and the gate
// that shuts the boosters while a quest dialog or notice is open.
void BuildPausePanel(HudParts& hud);
void BuildBoosterGate(HudParts& hud);
// A row of three stars centred at `centre` on `parent` (a StarRow: this run's stars on the
// win panel, else the level's best) and its best line in `bestLine`.
StarRow& BuildStarRow(engine::GameObject& parent, const std::string& name, engine::Vector2 centre, float side,
                      bool winPanel, const Box& bestLine);
// The overlay canvas that survives scene loads, as a root of its own.
engine::GameObject& BuildOverlay();

}  // namespace city_build::hud
