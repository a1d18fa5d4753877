// Builds the screen layer and wires it to the level driver with persistent listeners, so
// that the scene file keeps the wiring.
#include "tools/city-build/hud.h"

#include "engine/core/game_object.h"
#include "game/session/manager_object_gameplay.h"
#include "tools/city-build/hud_parts.h"
#include "tools/city-build/hud_widgets.h"

namespace city_build {
namespace {
using namespace hud;

WorldParts FindWorldParts(engine::GameObject& world) {
  WorldParts parts;
  for (engine::Camera* camera : world.GetComponentsInChildren<engine::Camera>(true)) {
    if (camera->gameObject().CompareTag("MainCamera")) {
      parts.camera = camera;
      break;
    }
    // Otherwise the first camera that fills the screen (the mini-map's does not).
    if (!parts.camera && camera->rect == engine::ViewportRect{}) parts.camera = camera;
  }
  if (parts.camera) parts.cameraFollow = parts.camera->gameObject().GetComponent<CameraFollow>();
  parts.carController = world.GetComponentInChildren<CarController2>(true);
  parts.carHealth = world.GetComponentInChildren<CarHealth>(true);
  parts.carSkill = world.GetComponentInChildren<CarSkill>(true);
  if (parts.carController)
    parts.car = &parts.carController->transform();
  else if (auto* manager = world.GetComponentInChildren<ManagerObjectGameplay>(true))
    parts.car = manager->Car_Transform.get();
  return parts;
}

constexpr const char* kDriver = "GamePlayController";
constexpr const char* kHud = "UIManager";

// The car stops dead; the level's end panels lie over it.
void StopCar(engine::Event& event, const WorldParts& world) {
  if (world.carController) Call(event, world.carController->gameObject(), "CarController2", "Phanh_Xe", true);
}

void Wire(const HudParts& hud, const WorldParts& world, GamePlayController& controller) {
  engine::GameObject& driver = controller.gameObject();
  engine::GameObject& ui = *hud.canvas;

  // The driver moves the camera and places the health bar while it runs.
  controller.healthBarWorld = engine::Ref<HealthBarWorld>(hud.healthBar);
  if (world.cameraFollow) controller.cameraFollow = engine::Ref<CameraFollow>(world.cameraFollow);

  // The mission panel's button starts the level: the driver runs and the clock starts.
  engine::Event& start = hud.startMission->onClick;
  SetActive(start, *hud.missionPanel, false);
  SetActive(start, *hud.controls, true);
  Call(start, driver, kDriver, "GamePlay_UnStop");
  Call(start, driver, kDriver, "Gameplay_Start_Update");

  SetActive(controller.Event_Game_Start, *hud.hintDrive, false);

  // Each end switches the driver off first, so that it happens once.
  struct End {
    engine::Event& event;
    engine::GameObject& panel;
  } ends[] = {{controller.Event_Game_Win, *hud.ui->panel_Win},
              {controller.Event_Game_Lose, *hud.revivePanel},
              {controller.Event_Game_Defeat, *hud.defeatPanel}};
  for (const End& end : ends) {
    Call(end.event, driver, kDriver, "GamePlay_Stop");
    SetActive(end.event, *hud.controls, false);
    StopCar(end.event, world);
    SetActive(end.event, end.panel, true);
  }

  // A revive puts the car on the safe point with full health and drives on.
  engine::Event& revived = controller.Event_Game_Reviail;
  SetActive(revived, *hud.revivePanel, false);
  SetActive(revived, *hud.losePanel, false);
  if (world.carController) Call(revived, world.carController->gameObject(), "CarController2", "Car_Reviail");
  if (world.carHealth) Call(revived, world.carHealth->gameObject(), "CarHealth", "Reset_Health");
  SetActive(revived, *hud.controls, true);
  Call(revived, driver, kDriver, "GamePlay_UnStop");

  // The level's ends take the wrong-way hint away with the controls.
  for (const End& end : ends) SetActive(end.event, *hud.notice, false);
  Call(hud.revive->onClick, ui, kHud, "Button_Reviail");
  SetActive(hud.noThanks->onClick, *hud.revivePanel, false);
  SetActive(hud.noThanks->onClick, *hud.losePanel, true);

  const struct {
    engine::Button* button;
    const char* method;
  } buttons[] = {{hud.win, "Button_Win"},
                 {hud.homeWin, "Button_Home_In_Panel_Win"},
                 {hud.nextLevel, "Button_Next_Level"},
                 {hud.x2Coin, "ButtonX2Coin"},
                 {hud.replayLose, "Button_Replay"},
                 {hud.replayDefeat, "Button_Replay"},
                 {hud.homeLose, "Button_Home_In_Panel_Lose"},
                 {hud.homeDefeat, "Button_Home_In_Panel_Lose"}};
  for (const auto& b : buttons) Call(b.button->onClick, ui, kHud, b.method);
}

}  // namespace

void BuildHud(engine::GameObject& world, GamePlayController& controller) {
  const WorldParts parts = FindWorldParts(world);
  HudParts hud;
  hud.canvas = &NewCanvas("HUD", 0);
  hud.canvas->SetActive(false);  // nothing of it runs before its fields are set
  hud.ui = &hud.canvas->AddComponent<UIManager>();
  BuildPlayLayer(hud, parts);
  BuildBoosters(hud, parts);
  BuildQuestPanels(hud);
  BuildEndPanels(hud);
  BuildBoosterGate(hud);
  BuildPausePanel(hud);
  engine::GameObject& overlay = BuildOverlay();
  controller.Mission_Panel = engine::Ref<engine::GameObject>(hud.missionPanel);
  Wire(hud, parts, controller);
  for (engine::GameObject* canvas : {hud.canvas, &overlay}) {
    canvas->transform().SetParent(&world.transform(), false);
    canvas->SetActive(true);
  }
}

}  // namespace city_build
