// The daily reward calendar: seven day cells in a row, the claim button, and the result
// panel that grants the claimed reward once or, after a video, doubled.
#include "tools/city-build/overlay_parts.h"

namespace city_build::hud {
namespace {

// The cell faces are opaque, while the claimed shade lets about a third of the face show through,
// so a claimed day stays readable under its tick.
const engine::Color kCellOpen{0.17f, 0.34f, 0.58f, 1};
const engine::Color kCellLater{0.13f, 0.17f, 0.24f, 1};
const engine::Color kClaimedShade{0.02f, 0.05f, 0.09f, 0.62f};

// One day's gift. Day n sits at index n - 1 of the table below, so day 7 reads entry 6, the 150
// coins.
struct DayPlan {
  DayReward::RewardItem item;
  int amount;
};
// A week that builds up to a large sum of coins on the seventh day.
constexpr DayPlan kWeek[7] = {
    {DayReward::RewardItem::coin, 25},  {DayReward::RewardItem::heart, 1}, {DayReward::RewardItem::coin, 50},
    {DayReward::RewardItem::shield, 1}, {DayReward::RewardItem::time, 2},  {DayReward::RewardItem::x2Coin, 2},
    {DayReward::RewardItem::coin, 150},
};

// The enum's numeric value is the index, with no range check, so the captions must keep the order
// in which RewardItem declares its kinds, not the order of the week.
const char* KindCaption(DayReward::RewardItem item) {
  static const char* captions[] = {"COINS", "SHIELD", "HEAL", "TIME", "COINS x2"};
  return captions[static_cast<int>(item)];
}

// Translates the game's kind into the overlay's own enum, which PictureOf takes. The table is
// indexed like the captions and needs a new entry in the same place when a kind is added.
Reward RewardOf(DayReward::RewardItem item) {
  static const Reward rewards[] = {Reward::coin, Reward::shield, Reward::heart, Reward::time, Reward::x2Coin};
  return rewards[static_cast<int>(item)];
}

// A green tick made of two bars.
void Tick(engine::GameObject& parent, engine::Vector2 at, float size) {
  const engine::Color green = colour::kGreen;
  engine::GameObject& tick = Element(parent, "Tick", Centre(at, {size, size}));
  // Bars are sized as fractions of `size` and turned about their centres: at 110 the short one is
  // 17.6 by 46.2 units and the long one 17.6 by 85.8, leaning opposite ways to meet at the bottom.
  Panel(tick, "Short", Centre({-0.20f * size, -0.08f * size}, {0.16f * size, 0.42f * size}), green)
      .transform()
      .localEulerAngles({0, 0, 45});
  Panel(tick, "Long", Centre({0.12f * size, 0.04f * size}, {0.16f * size, 0.78f * size}), green)
      .transform()
      .localEulerAngles({0, 0, -40});
  // Image_V is already inactive when the tick is built under it, so the search has to take in
  // inactive objects too.
  for (engine::Image* image : tick.GetComponentsInChildren<engine::Image>(true)) image->raycastTarget = false;
}

// `day` counts from 1 and must stay within 1 to 7, as it indexes the week directly. Children are
// made from back to front: highlight, faces, texts and icon, then the claimed cover.
DayReward& BuildCell(engine::GameObject& row, int day, engine::Vector2 at, engine::Vector2 size) {
  engine::GameObject& cell = Element(row, "Day_" + std::to_string(day), Centre(at, size));
  DayReward& reward = cell.AddComponent<DayReward>();
  const DayPlan& plan = kWeek[day - 1];
  reward.index = day;
  reward.rewardItem = plan.item;
  reward.amount_Reward = plan.amount;

  // The negative inset grows the rectangle by 8 units on every side, so a 190 by 300 cell gets a
  // 206 by 316 highlight whose edge shows as a gold frame around the faces.
  engine::Image& highlight = Panel(cell, "Image_Wheel", Stretch({0, 0}, {1, 1}, -8), colour::kGold, false);
  highlight.raycastTarget = false;
  engine::GameObject& open = Panel(cell, "Face_Open", Stretch(), kCellOpen).gameObject();
  engine::GameObject& later = Panel(cell, "Face_Later", Stretch(), kCellLater, false).gameObject();
  engine::Text& dayText =
      Label(cell, "Text_Day", {{0, 1}, {1, 1}, {0.5f, 1}, {0, -14}, {0, 48}}, "Day " + std::to_string(day), kBodyText);
  engine::Image& icon = SwappableIcon(cell, "Image_Item_Reward", Centre({0, 8}, {120, 120}), 120);
  Label(cell, "Amount", {{0, 0}, {1, 0}, {0.5f, 0}, {0, 62}, {0, 48}}, "+" + std::to_string(plan.amount), kBodyText);
  Label(cell, "Kind", {{0, 0}, {1, 0}, {0.5f, 0}, {0, 24}, {0, 30}}, KindCaption(plan.item), kSmallText,
        colour::kMuted);
  // Made after the rest of the cell so that it covers the face, icon and texts; it starts hidden.
  engine::Image& claimed = Panel(cell, "Image_V", Stretch(), kClaimedShade, false);
  claimed.raycastTarget = false;
  Tick(claimed.gameObject(), {0, 4}, 110);

  reward.text_Day = engine::Ref<engine::Text>(&dayText);
  reward.image_Wheel = engine::Ref<engine::Image>(&highlight);
  reward.image_V = engine::Ref<engine::Image>(&claimed);
  reward.image_Item_Reward = engine::Ref<engine::Image>(&icon);
  // This reference holds the plain open face, which has no Button of its own; claiming goes
  // through the one button under the row.
  reward.button_Co_The_Nhan = engine::Ref<engine::GameObject>(&open);
  reward.go_Chua_Duoc_Nhan = engine::Ref<engine::GameObject>(&later);
  return reward;
}

// The pop-up over the calendar after a claim; starts hidden.
void BuildResult(engine::GameObject& screen, engine::GameObject& root, DailyReward& calendar) {
  // Low enough to leave the calendar's title (its top 210 units) in view.
  ModalParts result = Modal(screen, "Panel_Reward_Daily_Result", {760, 540}, "YOUR REWARD", colour::kGold);
  engine::Image& icon = SwappableIcon(result.card, "Image_Item_Reward_Result", Centre({0, 55}, {180, 180}), 180);
  engine::Text& amount =
      Label(result.card, "Txt_Amount_Item_Reward_Result", Centre({0, -85}, {600, 100}), "+0", kHugeText, colour::kGold);
  engine::Button& take = CaptionedButton(result.card, "Button_Claim_Daily_Reward_Main",
                                         Centre({-180, -195}, {320, 100}), "TAKE", colour::kOrange);
  engine::Button& twice = CaptionedButton(result.card, "Button_X2Claim_Daily_Reward_Main",
                                          Centre({180, -195}, {320, 100}), "x2  VIDEO", colour::kGreen);
  // The listener is looked up by component and method name on `root`, so `root` must be the object
  // that carries DailyReward. TAKE also gets a second listener that hides the pop-up.
  Call(take.onClick, root, "DailyReward", "Button_Claim_Daily_Reward_Main");
  SetActive(take.onClick, result.panel, false);
  // Unlike TAKE, this button has no listener here that hides the panel.
  Call(twice.onClick, root, "DailyReward", "Button_X2Claim_Daily_Reward_Main");

  calendar.panel_Reward_Daily_Result = engine::Ref<engine::GameObject>(&result.panel);
  calendar.image_Item_Reward_Result = engine::Ref<engine::Image>(&icon);
  calendar.txt_Amount_Item_Reward_Result = engine::Ref<engine::Text>(&amount);
}

}  // namespace

// Builds the whole screen hidden and fills in the references of `calendar`, which must live on
// `root` for the named listeners to reach it.
CalendarParts BuildCalendar(engine::GameObject& root, DailyReward& calendar) {
  engine::GameObject& screen = Element(root, "Daily_Reward_Root", Stretch(), false);
  Panel(screen, "Backdrop", Stretch(), {0, 0, 0, 0.7f});
  engine::GameObject& card =
      Panel(screen, "Daily_Reward_Panel", Centre({0, 0}, {1580, 800}), colour::kCard).gameObject();
  Panel(card, "Accent", {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 10}}, colour::kGold).raycastTarget = false;
  Label(card, "Title", {{0, 1}, {1, 1}, {0.5f, 1}, {0, -34}, {0, 70}}, "DAILY REWARD", kTitleText, colour::kGold);
  Label(card, "Subtitle", {{0, 1}, {1, 1}, {0.5f, 1}, {0, -108}, {0, 40}},
        "A gift every day. Missed a day? The next gift waits for you.", kSmallText, colour::kMuted);

  engine::GameObject& row = Element(card, "Days", Centre({0, 20}, {1480, 330}));
  const engine::Vector2 cellSize{190, 300};
  for (int day = 1; day <= 7; ++day) {
    // Day 4 is the centre: day 1 lands at -630 and day 7 at 630. A step of 210 leaves 20 units
    // between cells, and the row spans 1450 of its 1480 units.
    const float x = (static_cast<float>(day) - 4) * 210;
    calendar.dayRewards.emplace_back(&BuildCell(row, day, {x, 0}, cellSize));
  }

  engine::Button& claim = CaptionedButton(card, "Button_Claim_Daily_Reward", Centre({0, -290}, {400, 120}), "CLAIM",
                                          colour::kGreen, kTitleText);
  Call(claim.onClick, root, "DailyReward", "Button_Claim_Daily_Reward");
  // Only built here: the button goes back to the caller in CalendarParts with no listener
  // attached.
  engine::Button& close = CaptionedButton(card, "Button_Close_Daily_Reward", At({1, 1}, {-24, -24}, {96, 96}), "X",
                                          colour::kRed, kTitleText);

  calendar.color_Text_Day_Co_The_Nhan_Reward = colour::kGold;
  calendar.button_Clim_Daily_Reward = engine::Ref<engine::Button>(&claim);
  // Emptied first so that each picture's position equals its kind's place in the list below, coin
  // at 0 up to x2Coin at 4; leftover entries would shift them all.
  calendar.sprites_Item_Reward.clear();
  for (auto item : {DayReward::RewardItem::coin, DayReward::RewardItem::shield, DayReward::RewardItem::heart,
                    DayReward::RewardItem::time, DayReward::RewardItem::x2Coin})
    calendar.sprites_Item_Reward.push_back(PictureOf(RewardOf(item)));
  // Placed under the screen rather than the card, and after it, so the pop-up lies over the
  // calendar and disappears with the screen.
  BuildResult(screen, root, calendar);
  return {screen, card, close};
}

}  // namespace city_build::hud
