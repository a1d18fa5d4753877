// The part of the HUD seen while driving: coins, clock, hold bar, mini-map frame, and the
// controls group with the stick, the screen arrow and the car's health bar.
#include "engine/ui/rect_transform.h"
#include "engine/ui/virtual_joystick.h"
#include "game/quest/arrow_direction_quest.h"
#include "game/ui/drive_controls.h"
#include "game/ui/hint_drive.h"
#include "game/ui/hud_quest_line.h"
#include "tools/city-build/hud_layout.h"
#include "tools/city-build/hud_parts.h"
#include "tools/city-build/hud_widgets.h"

namespace city_build::hud {
namespace {

// Builds what the player sees while driving and hands out references to it: coins, clock and hold
// bar to UIManager, the hint, pause button, health bar and controls group to HudParts, and the
// bar's images to the car's health. Some widgets sit straight under the canvas, others under the
// Controls group, which starts inactive and shows or hides them together. BuildPlayLayer fixes the
// order, since the group has to exist before its children are built. The car, camera and health
// component may be null.
constexpr int kClockText = 65;
const engine::Color kTrack{0.02f, 0.03f, 0.05f, 0.85f};

void BuildCoinCounter(engine::GameObject& root, UIManager& ui) {
  // BuildOverlay gives its Coin_Info the same anchor, offset and size so that it covers this pill;
  // move or resize the two together.
  engine::GameObject& pill = Panel(root, "Coin_Counter", At({0, 1}, {40, -36}, {300, 96}), colour::kPill).gameObject();
  Diamond(pill, "Coin_Icon", {-96, 0}, 46, colour::kGold);
  Diamond(pill, "Coin_Icon_Inner", {-96, 0}, 22, {0.85f, 0.60f, 0.10f, 1});
  // The text box is 300 - 110 = 190 wide and centred 45 to the right, so it runs from -50 to 140
  // and clears the coin, whose right tip is near -96 + 33 = -63.
  ui.Text_Coin = engine::Ref<engine::Text>(&Label(pill, "Text_Coin", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {45, 0}, {-110, 0}},
                                                  "0", kTitleText, colour::kText, engine::TextAnchor::MiddleLeft));
}

void BuildClock(engine::GameObject& root, UIManager& ui) {
  engine::GameObject& pill = Panel(root, "Clock", At({0.5f, 1}, {0, -36}, {300, 124}), colour::kPill).gameObject();
  Label(pill, "Clock_Caption", {{0, 1}, {1, 1}, {0.5f, 1}, {0, -10}, {0, 30}}, "TIME LEFT", kSmallText, colour::kMuted);
  ui.Text_Time_Finish = engine::Ref<engine::Text>(
      &Label(pill, "Text_Time_Finish", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, -16}, {0, -44}}, "--:--", kClockText));
}

// Shown while the car holds still in a goal; fills over the one second it takes. Under
// the errand line, off the street ahead.
void BuildHoldBar(engine::GameObject& root, UIManager& ui) {
  engine::GameObject& bar =
      Panel(root, "Fill_Time_GO", At({0, 1}, {40, -268}, {480, 100}), colour::kPill, false).gameObject();
  Label(bar, "Hold_Caption", {{0, 1}, {1, 1}, {0.5f, 1}, {0, -10}, {0, 34}}, "HOLD STILL", kSmallText, colour::kText);
  engine::GameObject& track = Panel(bar, "Track", {{0, 0}, {1, 0}, {0.5f, 0}, {0, 18}, {-48, 30}}, kTrack).gameObject();
  engine::Image& fill = Panel(track, "Fill_Amount_Time", Stretch({0, 0}, {1, 1}, 4), colour::kGreen);
  fill.type = engine::ImageType::Filled;
  fill.fillMethod = engine::FillMethod::Horizontal;
  fill.fillAmount = 0;
  ui.Fill_Time_GO = engine::Ref<engine::GameObject>(&bar);
  ui.Fill_Amount_Time = engine::Ref<engine::Image>(&fill);
}

// A border around the corner where the mini-map camera draws; the middle stays open.
void BuildMiniMapFrame(engine::GameObject& root) {
  const engine::ViewportRect& v = kMiniMapViewport;
  engine::GameObject& frame =
      Element(root, "MiniMap_Frame", {{v.x, v.y}, {v.x + v.width, v.y + v.height}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
  const engine::Color edge{1, 1, 1, 0.9f};
  const float t = 8;
  const Box edges[] = {{{0, 1}, {1, 1}, {0.5f, 0}, {0, 0}, {2 * t, t}},
                       {{0, 0}, {1, 0}, {0.5f, 1}, {0, 0}, {2 * t, t}},
                       {{0, 0}, {0, 1}, {1, 0.5f}, {0, 0}, {t, 0}},
                       {{1, 0}, {1, 1}, {0, 0.5f}, {0, 0}, {t, 0}}};
  const char* names[] = {"Edge_Top", "Edge_Bottom", "Edge_Left", "Edge_Right"};
  for (int i = 0; i < 4; ++i) Panel(frame, names[i], edges[i], edge).raycastTarget = false;
  Label(frame, "MiniMap_Caption", {{0, 0}, {1, 0}, {0.5f, 1}, {0, -16}, {0, 30}}, "MAP", kSmallText, colour::kText);
  // The map keeps north at the top (MiniMap): a mark on the top edge says so.
  engine::Image& north = Panel(frame, "MiniMap_North", At({0.5f, 1}, {0, 20}, {56, 44}), colour::kOrange);
  north.raycastTarget = false;
  Label(north.gameObject(), "Text_North", Stretch(), "N", kBodyText, colour::kText);
}

// The stick feeds the axes "Horizontal" (steering) and "Vertical" (throttle); the pedals,
// when the player chose them in the settings, feed the same through the stick's value.
void BuildStick(engine::GameObject& controls, HudParts& hud) {
  auto& stick = Element(controls, "Joystick", At({0, 0}, {90, 70}, {380, 380})).AddComponent<engine::VirtualJoystick>();
  stick.color = {1, 1, 1, 0.18f};
  stick.handleColor = {1, 1, 1, 0.9f};
  stick.handleSize = 0.42f;
  stick.deadZone = 0.08f;
  stick.horizontalCurve = 0.6f;  // fine steering near straight, for lining up in a zone
  // A thumb landing anywhere in the lower left takes the stick there.
  auto& zone =
      *Element(controls, "Joystick_Zone", Stretch({0, 0}, {0.42f, 0.62f})).GetComponent<engine::RectTransform>();
  stick.touchZone = engine::Ref<engine::RectTransform>(&zone);

  // Steering buttons bottom left; gas and brake bottom right, left of the boosters.
  engine::GameObject& pedals = Element(controls, "Pedals", Stretch(), false);
  const struct {
    const char* name;
    Box box;
    const char* caption;
    engine::Vector2 push;
  } pads[] = {
      {"Pad_Left", At({0, 0}, {70, 70}, {210, 210}), "<", {-1, 0}},
      {"Pad_Right", At({0, 0}, {310, 70}, {210, 210}), ">", {1, 0}},
      {"Pad_Brake", At({1, 0}, {-740, 70}, {210, 210}), "BRAKE", {0, -1}},
      {"Pad_Gas", At({1, 0}, {-500, 70}, {210, 320}), "GAS", {0, 1}},
  };
  for (const auto& pad : pads) {
    engine::Image& image = Panel(pedals, pad.name, pad.box, {1, 1, 1, 0.22f});
    Label(image.gameObject(), "Caption", Stretch(), pad.caption, kTitleText, colour::kText).raycastTarget = false;
    image.gameObject().AddComponent<DrivePad>().push = pad.push;
  }

  engine::GameObject& hint =
      Panel(controls, "Hint_Drive", At({0, 0}, {70, 470}, {640, 70}), colour::kPill).gameObject();
  hint.GetComponent<engine::Image>()->raycastTarget = false;
  engine::Text& hintText = Label(hint, "Caption", Stretch(), "Drag to drive", kBodyText, colour::kText);
  hint.AddComponent<HintDrive>();
  hud.hintDrive = &hint;

  auto& choice = controls.AddComponent<DriveControls>();
  choice.Stick = engine::Ref<engine::GameObject>(&stick.gameObject());
  choice.Pedals = engine::Ref<engine::GameObject>(&pedals);
  choice.Hint_Text = engine::Ref<engine::Text>(&hintText);
  choice.Hint = engine::Ref<engine::GameObject>(&hint);
}

// Points from the car toward the active zone; ArrowDirectionQuest turns and places it.
void BuildQuestArrow(engine::GameObject& root, engine::GameObject& controls, const WorldParts& world) {
  engine::GameObject& arrow = Element(controls, "Image_Arrow", Centre({0, 0}, {120, 120}), false);
  Panel(arrow, "Shaft", Centre({0, -8}, {24, 92}), colour::kOrange).raycastTarget = false;
  const float tilt[2] = {-45, 45};
  const float side[2] = {-21, 21};
  // Unturned, the arrow points up. An arm reaches 33 * 0.71 = 23 from its centre along both axes,
  // so the left one ends at x = -21 + 23 = 2, the right one at -2, and they cross at the tip near
  // y = 51.
  for (int i = 0; i < 2; ++i) {
    engine::Image& arm =
        Panel(arrow, i == 0 ? "Head_Left" : "Head_Right", Centre({side[i], 28}, {24, 66}), colour::kOrange);
    arm.raycastTarget = false;
    arm.transform().localEulerAngles({0, 0, tilt[i]});
  }
  // The guide hangs under the canvas, not under the arrow or the controls, so it is not switched
  // off along with the image it steers.
  auto& guide = Element(root, "Arrow_Direction_Quest", Stretch()).AddComponent<ArrowDirectionQuest>();
  guide.Image_Arrow = engine::Ref<engine::Transform>(&arrow.transform());
  guide.Cm_Main = engine::Ref<engine::Camera>(world.camera);
  guide.distance = 160;
  guide.Safe_Top = kArrowSafeTop;
  guide.Safe_Mini_Map = kArrowSafeMiniMap;
  guide.Safe_Margin = kArrowSafeMargin;
}

// The current errand and the way to it ("Pick up the cake: turn left in 40 m") at the top
// left under the coins, off the street ahead, and the banner that takes its place for a
// moment when an errand is done.
void BuildQuestLine(engine::GameObject& root) {
  auto& line = root.AddComponent<HudQuestLine>();
  const Box box = At({0, 1}, {40, -150}, {kQuestLineWidth, 104});
  engine::Image& panel = Panel(root, "Panel_Quest_Current", box, colour::kPill, false);
  panel.raycastTarget = false;
  engine::Text& text =
      Label(panel.gameObject(), "Text_Quest_Current", Stretch({0, 0}, {1, 1}, 10), "", kBodyText, colour::kText);
  engine::Image& banner = Panel(root, "Banner_Quest_Done", box, colour::kGreen, false);
  banner.raycastTarget = false;
  engine::Text& bannerText = Label(banner.gameObject(), "Text_Banner", Stretch({0, 0}, {1, 1}, 10),
                                   HudQuestLine::kDoneText, kTitleText, colour::kText);
  line.Panel_Quest_Current = engine::Ref<engine::GameObject>(&panel.gameObject());
  line.Text_Quest_Current = engine::Ref<engine::Text>(&text);
  line.Banner_Quest_Done = engine::Ref<engine::GameObject>(&banner.gameObject());
  line.Text_Banner = engine::Ref<engine::Text>(&bannerText);
}

// Beside the coin counter; shown with the controls, while the level is driven.
void BuildPauseButton(engine::GameObject& controls, HudParts& hud) {
  engine::Button& button =
      CaptionedButton(controls, "Button_Pause", At({0, 1}, {360, -36}, {110, 96}), "II", colour::kSlate, kTitleText);
  hud.pauseButton = &button;
}

// Follows the car's point on the screen; the car's health fills it.
HealthBarWorld& BuildHealthBar(engine::GameObject& controls, const WorldParts& world) {
  engine::GameObject& bar = Element(controls, "Health_Bar", {{0, 0}, {0, 0}, {0.5f, 0.5f}, {960, 430}, {200, 26}});
  // A negative inset grows the box: the glow reaches 8 beyond the bar on every side, 216 x 42
  // around 200 x 26.
  engine::Image& glow = Panel(bar, "Root_Car_Health", Stretch({0, 0}, {1, 1}, -8), {0.45f, 1, 0.6f, 0.55f}, false);
  engine::Image& back = Panel(bar, "Back", Stretch(), kTrack);
  engine::Image& fill = Panel(bar, "Fill_Bar_Car_Health", Stretch({0, 0}, {1, 1}, 4), colour::kGreen);
  fill.type = engine::ImageType::Filled;
  fill.fillMethod = engine::FillMethod::Horizontal;
  for (engine::Image* image : {&glow, &back, &fill}) image->raycastTarget = false;
  auto& follow = bar.AddComponent<HealthBarWorld>();
  follow.car_Target = engine::Ref<engine::Transform>(world.car);
  follow.main_Camera = engine::Ref<engine::Camera>(world.camera);
  follow.offset = {0, -24, 0};  // just under the car's ground point
  // Without a health component the bar is still built, but its fill and glow are handed to nobody.
  if (world.carHealth) {
    world.carHealth->Fill_Bar_Car_Health = engine::Ref<engine::Image>(&fill);
    world.carHealth->Root_Car_Health = engine::Ref<engine::Image>(&glow);
  }
  return follow;
}

}  // namespace

void BuildPlayLayer(HudParts& hud, const WorldParts& world) {
  engine::GameObject& root = *hud.canvas;
  BuildMiniMapFrame(root);
  BuildCoinCounter(root, *hud.ui);
  BuildClock(root, *hud.ui);
  BuildHoldBar(root, *hud.ui);
  // Must precede the health bar, stick, arrow and pause button, which are built as its children.
  hud.controls = &Element(root, "Controls", Stretch(), false);
  hud.healthBar = &BuildHealthBar(*hud.controls, world);
  BuildStick(*hud.controls, hud);
  BuildQuestArrow(root, *hud.controls, world);
  BuildQuestLine(root);
  BuildPauseButton(*hud.controls, hud);
}

}  // namespace city_build::hud
