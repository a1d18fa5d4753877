// The panels of the quests: the mission panel that opens the level, the wrong-direction
// notice, and the cake, passenger and broken-car dialogs.
#include "engine/core/layers.h"
#include "game/quest/panel_mission.h"
#include "tools/city-build/hud_layout.h"
#include "tools/city-build/hud_parts.h"
#include "tools/city-build/hud_widgets.h"

namespace city_build {

// Loads the quest line template by name and builds the level's quest panels under the HUD canvas.
// BuildQuestPanels makes the three errand dialogs through one builder, fed with a row of names and
// captions plus the UIManager fields to fill, then the notice and the mission panel. The dialogs'
// buttons are bound to UIManager on the spot, whereas OK and START are left in HudParts for later
// wiring. It has to run before BuildBoosterGate, which reads the dialog and notice references.
engine::Template SlotQuestContentTemplate() { return engine::Template::Load("slot_quest_content"); }

namespace hud {
namespace {

void BuildMissionPanel(HudParts& hud) {
  const ModalParts modal = Modal(*hud.canvas, "Panel_Mission", {1000, 620}, "MISSION", colour::kOrange);
  engine::GameObject& card = modal.card;
  auto& panel = modal.panel.AddComponent<PanelMission>();
  BuildStarRow(card, "Mission_Stars", {350, 262}, 30, false, Centre({330, 214}, {320, 36}));
  Label(card, "Time_Caption", Centre({-230, 150}, {440, 70}), "Finish within", kBodyText, colour::kMuted,
        engine::TextAnchor::MiddleRight);
  panel.text_Time_Finish = engine::Ref<engine::Text>(&Label(card, "text_Time_Finish", Centre({150, 150}, {260, 80}), "",
                                                            kTitleText, colour::kGold, engine::TextAnchor::MiddleLeft));
  Label(card, "Errand_Caption", Centre({0, 70}, {880, 40}), "YOUR ERRAND", kSmallText, colour::kMuted);
  engine::GameObject& slot =
      Panel(card, "Content_Slot_Mission", Centre({0, -5}, {880, 100}), colour::kPill).gameObject();
  panel.Transform_Content_Slot_Mission = engine::Ref<engine::Transform>(&slot.transform());
  panel.Template_Slot_Quest_Content = SlotQuestContentTemplate();
  panel.Text_Time_Finish = engine::Ref<engine::Text>(&Label(
      card, "Text_Time_Finish", Centre({0, -100}, {880, 44}),
      "Stop in each zone for <color=#ffd040>one second</color>, facing the arrow's way", kSmallText, colour::kMuted));
  hud.startMission = &CaptionedButton(card, "Button_Start_Mission", Centre({0, -215}, {420, 110}), "START",
                                      colour::kOrange, kTitleText);
  hud.missionPanel = &modal.panel;
}

// The wrong-way hint: a strip under the car, between the stick and the boosters at every
// screen shape down to 4:3, shown while the car stands in its zone facing a wrong way.
// Nothing of it takes a touch, so it never lies over a button of its own.
void BuildNotice(HudParts& hud) {
  engine::Image& strip = Panel(*hud.canvas, "Panel_Notify_Wrong_Arrow_Direction", At({0.5f, 0}, {0, 330}, {500, 80}),
                               colour::kPill, false);
  strip.raycastTarget = false;
  Panel(strip.gameObject(), "Accent", {{0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {14, 0}}, colour::kRed).raycastTarget = false;
  engine::Text& text = Label(strip.gameObject(), "Text_Notify_Wrong_Arrow_Direction", Stretch({0, 0}, {1, 1}, 8),
                             "WRONG WAY", kBodyText, colour::kText);
  text.raycastTarget = false;
  hud.ui->Panel_Notify_Wrong_Arrow_Direction = engine::Ref<engine::GameObject>(&strip.gameObject());
  hud.ui->Text_Notify_Wrong_Arrow_Direction = engine::Ref<engine::Text>(&text);
  hud.notice = &strip.gameObject();
}

// One errand dialog at the bottom of the screen: the quest's text and its two buttons,
// one shown at a time, each bound to the HUD's operation of its name (which closes the
// dialog).
struct Dialog {
  // Names the card and, after the prefix Text_Description_, its text object.
  const char* name;
  const char* title;
  engine::Color colour;
  // Both the button's object name and the UIManager method it calls, so it must match a registered
  // method exactly; serveName works the same way.
  const char* getName;
  const char* getCaption;
  const char* serveName;
  const char* serveCaption;
};

// Addresses of the UIManager fields that BuildDialog fills. All four are written through without a
// null check.
struct DialogRefs {
  engine::Ref<engine::GameObject>* panel;
  engine::Ref<engine::Text>* text;
  engine::Ref<engine::GameObject>* get;
  engine::Ref<engine::GameObject>* serve;
};

void BuildDialog(engine::GameObject& root, const Dialog& d, const DialogRefs& refs) {
  engine::GameObject& card =
      Panel(root, d.name, At({0.5f, 0}, {0, 40}, {1400, 280}), colour::kCard, false).gameObject();
  Panel(card, "Accent", {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 10}}, d.colour).raycastTarget = false;
  Label(card, "Title", {{0, 1}, {1, 1}, {0, 1}, {40, -34}, {-80, 60}}, d.title, kTitleText, d.colour,
        engine::TextAnchor::MiddleLeft);
  // The text spans x from 40 to 40 + 1400 - 460 = 980, and the button starts at 1400 - 40 - 340 =
  // 1020, which leaves a gap of 40.
  engine::Text& text =
      Label(card, std::string("Text_Description_") + d.name, {{0, 0}, {1, 1}, {0, 0}, {40, 30}, {-460, -120}}, "",
            kBodyText, colour::kText, engine::TextAnchor::MiddleLeft);
  // Both buttons share this box, so one of them has to be hidden at a time; the card starts with
  // the get button.
  const Box button{{1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-40, -10}, {340, 120}};
  engine::Button& get = CaptionedButton(card, d.getName, button, d.getCaption, colour::kGreen);
  engine::Button& serve = CaptionedButton(card, d.serveName, button, d.serveCaption, colour::kOrange);
  serve.gameObject().SetActive(false);
  Call(get.onClick, root, "UIManager", d.getName);  // `root` is the HUD canvas, with UIManager
  Call(serve.onClick, root, "UIManager", d.serveName);
  *refs.panel = engine::Ref<engine::GameObject>(&card);
  *refs.text = engine::Ref<engine::Text>(&text);
  *refs.get = engine::Ref<engine::GameObject>(&get.gameObject());
  *refs.serve = engine::Ref<engine::GameObject>(&serve.gameObject());
}

}  // namespace

// Needs hud.ui and hud.canvas set and UIManager's button methods registered, or the first dialog's
// Call throws.
void BuildQuestPanels(HudParts& hud) {
  UIManager& ui = *hud.ui;
  BuildDialog(*hud.canvas,
              {"Panel_Dialog_Quest_Cake", "CAKE ORDER", colour::kOrange, "Button_Nhan_Banh", "TAKE CAKE",
               "Button_Giao_Banh", "HAND OVER"},
              {&ui.Panel_Dialog_Quest_Cake, &ui.Text_Description_Dialog_Quest_Cake, &ui.Button_Get_Cake,
               &ui.Button_Serve_Cake});
  BuildDialog(*hud.canvas,
              {"Panel_Dialog_Quest_Person", "PASSENGER", colour::kBlue, "Button_Nhan_Nguoi", "PICK UP",
               "Button_Giao_Nguoi", "DROP OFF"},
              {&ui.Panel_Dialog_Quest_Person, &ui.Text_Description_Dialog_Quest_Person, &ui.Button_Get_Person,
               &ui.Button_Serve_Person});
  BuildDialog(
      *hud.canvas,
      {"Panel_Dialog_Quest_Car", "BROKEN CAR", colour::kGreen, "Button_Nhan_Xe", "HOOK CAR", "Button_Giao_Xe",
       "LEAVE CAR"},
      {&ui.Panel_Dialog_Quest_Car, &ui.Text_Description_Dialog_Quest_Car, &ui.Button_Get_Car, &ui.Button_Serve_Car});
  BuildNotice(hud);
  BuildMissionPanel(hud);
}

}  // namespace hud
}  // namespace city_build
