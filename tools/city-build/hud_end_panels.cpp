// The panels that end a level: the win panel with its bonus, the loss and time-out
// panels, and the revive panel with its countdown.
#include "engine/ui/canvas_group.h"
#include "game/ui/panel_reviail.h"
#include "game/ui/text_lose_reason.h"
#include "tools/city-build/hud_parts.h"
#include "tools/city-build/hud_widgets.h"

namespace city_build::hud {
namespace {

// Leaves its results in two places. The panel itself goes only to the UIManager, where Wire reads
// it back as hud.ui->panel_Win, while the four buttons go to HudParts. Wire dereferences them all
// without a null check, so each must be set here.
void BuildWinPanel(HudParts& hud) {
  UIManager& ui = *hud.ui;
  const ModalParts modal = Modal(*hud.canvas, "Panel_Win", {1000, 800}, "LEVEL COMPLETE!", colour::kGold);
  engine::GameObject& card = modal.card;
  ui.panel_Win = engine::Ref<engine::GameObject>(&modal.panel);
  ui.panel_Win_Canvas_Group = engine::Ref<engine::CanvasGroup>(&modal.panel.AddComponent<engine::CanvasGroup>());
  // The best line is centred 345 below the card's middle, so it takes -363 to -327: under the
  // lower buttons, which end at -295, and above the card's edge at -400.
  BuildStarRow(card, "Win_Stars", {0, 222}, 58, true, Centre({0, -345}, {800, 36}));
  Label(card, "Bonus_Caption", Centre({0, 150}, {600, 50}), "TIME BONUS", kBodyText, colour::kMuted);
  Diamond(card, "Coin_Icon", {-70, 60}, 70, colour::kGold);
  Diamond(card, "Coin_Icon_Inner", {-70, 60}, 34, {0.85f, 0.60f, 0.10f, 1});
  // Left-aligned in a box that starts at x = 110 - 130 = -20, so a longer number grows to the
  // right, away from the coin at -70.
  ui.WinCoinText = engine::Ref<engine::Text>(&Label(card, "WinCoinText", Centre({110, 60}, {260, 120}), "0", kHugeText,
                                                    colour::kText, engine::TextAnchor::MiddleLeft));
  // The four buttons form a grid: centres at x = -205 and 205 with a width of 390 leave a gap of
  // 20, and rows at -95 and -240 with a height of 110 leave 35.
  hud.x2Coin = &CaptionedButton(card, "ButtonX2Coin", Centre({-205, -95}, {390, 110}), "x2 COINS", colour::kGreen);
  // Anchor and pivot are both the button's top right corner, so the offset makes the badge stick
  // out 14 to the right and 22 above it.
  engine::GameObject& badge =
      Panel(hud.x2Coin->gameObject(), "Ad_Badge", {{1, 1}, {1, 1}, {1, 1}, {14, 22}, {70, 40}}, colour::kGold)
          .gameObject();
  badge.GetComponent<engine::Image>()->raycastTarget = false;
  Label(badge, "Caption", Stretch(), "AD", kSmallText, {0.15f, 0.10f, 0.02f, 1});
  ui.x2Button = engine::Ref<engine::GameObject>(&hud.x2Coin->gameObject());
  hud.win = &CaptionedButton(card, "Button_Win", Centre({205, -95}, {390, 110}), "CLAIM", colour::kSlate);
  hud.homeWin =
      &CaptionedButton(card, "Button_Home_In_Panel_Win", Centre({-205, -240}, {390, 110}), "HOME", colour::kBlue);
  hud.nextLevel =
      &CaptionedButton(card, "Button_Next_Level", Centre({205, -240}, {390, 110}), "NEXT LEVEL", colour::kOrange);
}

// Says why the level was lost, each time its panel opens.
void ReasonLabel(engine::GameObject& card, const Box& box, int fontSize, const engine::Color& c) {
  Label(card, "Text_Lose_Reason", box, "", fontSize, c).gameObject().AddComponent<TextLoseReason>();
}

// The loss and the time-out panels offer the same two ways out.
engine::GameObject& BuildEndPanel(HudParts& hud, const std::string& name, const std::string& title,
                                  const engine::Color& accent, engine::Button*& replay, engine::Button*& home) {
  // `replay` and `home` are references to the caller's pointers, so assigning them fills that
  // panel's own HudParts fields. The object names are the same on both panels; only these pointers
  // tell the buttons apart when Wire connects them.
  const ModalParts modal = Modal(*hud.canvas, name, {900, 520}, title, accent);
  ReasonLabel(modal.card, Centre({0, 50}, {820, 70}), kBodyText, colour::kText);
  home = &CaptionedButton(modal.card, "Button_Home_In_Panel_Lose", Centre({-180, -130}, {320, 110}), "HOME",
                          colour::kBlue);
  replay = &CaptionedButton(modal.card, "Button_Replay", Centre({180, -130}, {320, 110}), "REPLAY", colour::kOrange);
  // The whole panel, not the card, since this is what the events switch on and off.
  return modal.panel;
}

void BuildRevivePanel(HudParts& hud) {
  const ModalParts modal = Modal(*hud.canvas, "Panel_Reviail", {900, 700}, "REVIVE?", colour::kGreen);
  auto& countDown = modal.panel.AddComponent<PanelReviail>();
  // The label below starts with the text "5"; change the two together.
  countDown.Time_Start_Count_Down = 5;
  ReasonLabel(modal.card, Centre({0, 195}, {820, 50}), kBodyText, colour::kText);
  countDown.Text_Count_Down = engine::Ref<engine::Text>(
      &Label(modal.card, "Text_Count_Down", Centre({0, 90}, {300, 140}), "5", kHugeText, colour::kGold));
  Label(modal.card, "Body", Centre({0, -10}, {820, 44}), "Carry on from a safe spot", kSmallText, colour::kMuted);
  hud.revive = &CaptionedButton(modal.card, "Button_Reviail", Centre({0, -120}, {420, 110}), "REVIVE", colour::kGreen,
                                kTitleText);
  hud.noThanks = &CaptionedButton(modal.card, "Button_No_Thanks", Centre({0, -255}, {320, 76}), "No thanks",
                                  colour::kSlate, kSmallText);
  // The button starts hidden, and PanelReviail holds the reference to it. Wire still connects its
  // click, which swaps this panel for the loss panel.
  countDown.Button_No_Thanks = engine::Ref<engine::GameObject>(&hud.noThanks->gameObject());
  hud.noThanks->gameObject().SetActive(false);
  hud.revivePanel = &modal.panel;
}

}  // namespace

// Needs hud.canvas and hud.ui, and must run before Wire. A lost level opens the revive panel
// first, and Panel_Lose follows only through "No thanks"; running out of time opens Panel_Defeat
// directly.
void BuildEndPanels(HudParts& hud) {
  BuildRevivePanel(hud);
  hud.losePanel = &BuildEndPanel(hud, "Panel_Lose", "LEVEL LOST", colour::kRed, hud.replayLose, hud.homeLose);
  hud.defeatPanel =
      &BuildEndPanel(hud, "Panel_Defeat", "TIME'S UP!", colour::kOrange, hud.replayDefeat, hud.homeDefeat);
  BuildWinPanel(hud);
}

}  // namespace city_build::hud
