// The home panel: the level, the play button, the daily reward, spin and shop buttons,
// the settings and level buttons, the showroom arrows, the shown car's name and stat
// bars and its buy, select or in-use mark.
#include "engine/ui/canvas_group.h"
#include "tools/city-build/hud_widgets.h"
#include "tools/front-build/front_scenes.h"

namespace front_build {

using namespace city_build::hud;

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;

const Color kPurple{0.58f, 0.36f, 0.90f, 1};
const Color kTrack{0.05f, 0.07f, 0.11f, 1};
const Color kCoinInner{0.85f, 0.60f, 0.10f, 1};

// Deduces T from the object, so the wiring below need not spell out each component type.
template <class T> engine::Ref<T> RefTo(T& t) { return engine::Ref<T>(&t); }

// The inner diamond keeps its share of the side at any size: a coin of 52 gets an inner one of
// about 25.
void Coin(GameObject& parent, Vector2 at, float side) {
  Diamond(parent, "Coin_Icon", at, side, colour::kGold);
  Diamond(parent, "Coin_Icon_Inner", at, side * 0.48f, kCoinInner);
}

// A square menu button: a coloured face with a drawn icon over its caption.
engine::Button& MenuButton(GameObject& parent, const std::string& name, Vector2 at, const std::string& caption,
                           const Color& face) {
  engine::Image& back = Panel(parent, name, At({0, 1}, at, {190, 170}), face);
  // A strip 12 high along the whole bottom edge. It takes no raycasts, so a press on it still
  // lands on the face behind.
  Panel(back.gameObject(), "Shade", {{0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 12}}, {0, 0, 0, 0.25f}).raycastTarget =
      false;
  Label(back.gameObject(), "Caption", {{0, 0}, {1, 0}, {0.5f, 0}, {0, 14}, {0, 40}}, caption, kSmallText);
  auto& button = back.gameObject().AddComponent<engine::Button>();
  button.targetGraphic = engine::Ref<engine::Graphic>(&back);
  return button;
}

// An empty 100 by 100 box, 18 below the button's top edge. The drawing functions place their
// pieces from its centre, so an icon's coordinates run from about -50 to 50.
GameObject& Icon(engine::Button& button) {
  return Element(button.gameObject(), "Icon", {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -18}, {100, 100}});
}
// The pieces of an icon take no raycasts, so that a press on one reaches the button's face.
void Flat(GameObject& parent, const std::string& name, Vector2 at, Vector2 size, const Color& c) {
  Panel(parent, name, Centre(at, size), c).raycastTarget = false;
}

// A calendar page with a red header and a marked day.
void CalendarIcon(GameObject& icon) {
  Flat(icon, "Page", {0, -6}, {84, 76}, colour::kText);
  Flat(icon, "Header", {0, 26}, {84, 22}, colour::kRed);
  for (float x : {-22.0f, 22.0f}) Flat(icon, "Ring", {x, 40}, {8, 18}, colour::kSlate);
  // Two rows of three days, 24 apart: x is -24, 0 or 24 and y is -2 or -26. The last one, at (24,
  // -26), is the marked day.
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c)
      Flat(icon, "Day", {-24 + 24.0f * c, -2 - 24.0f * r}, {16, 16},
           r == 1 && c == 2 ? colour::kGreen : colour::kMuted);
}

// A wheel of coloured sectors round a hub.
void WheelIcon(GameObject& icon) {
  const Color sectors[] = {colour::kRed, colour::kGold, colour::kGreen, colour::kBlue};
  // Eight squares on a circle of radius 28, one every 45 degrees. The four colours go round twice,
  // so pieces i and i + 4, which face each other, share a colour.
  for (int i = 0; i < 8; ++i) {
    const float a = glm::radians(45.0f * static_cast<float>(i));
    engine::Image& piece =
        Panel(icon, "Sector", Centre({28 * std::cos(a), 28 * std::sin(a)}, {34, 34}), sectors[i % 4]);
    piece.raycastTarget = false;
    // The extra 45 degrees turns a corner of each square outwards. Piece 0 lies at angle 0 and is
    // turned by 45; piece 1 lies at 45 and is turned by 90.
    piece.transform().localEulerAngles({0, 0, 45.0f * static_cast<float>(i) + 45});
  }
  Diamond(icon, "Hub", {0, 0}, 26, colour::kText);
  Flat(icon, "Pointer", {0, 48}, {12, 22}, colour::kText);
}

// A shopping bag with a handle.
void BagIcon(GameObject& icon) {
  Flat(icon, "Handle", {0, 26}, {40, 30}, colour::kText);
  // The hole is only a patch in the orange of the shop button's face; if that face changes colour,
  // this must change with it.
  Flat(icon, "Handle_Hole", {0, 22}, {24, 22}, colour::kOrange);
  Flat(icon, "Bag", {0, -12}, {78, 64}, colour::kText);
  Coin(icon, {0, -12}, 34);
}

// A stat row: a caption, a bar whose fill grows from the left by its horizontal scale,
// and the number.
struct StatRow {
  // Both point to components that belong to the scene's objects. Stat sets the two of them, and
  // BuildHomePanel dereferences them without a check.
  engine::Image* fill = nullptr;
  engine::Text* number = nullptr;
};
// `y` is the row's offset from the card's top edge, negative downwards. The track is 24 high
// beside captions 50 high, so it starts (50 - 24) / 2 = 13 lower to share their middle line.
StatRow Stat(GameObject& card, const std::string& name, const std::string& caption, float y, const Color& c) {
  Label(card, name + "_Caption", At({0, 1}, {30, y}, {150, 50}), caption, kSmallText, colour::kMuted,
        engine::TextAnchor::MiddleLeft);
  engine::Image& track = Panel(card, name + "_Track", At({0, 1}, {170, y - 13}, {330, 24}), kTrack);
  track.raycastTarget = false;
  // Pinned to the track's left edge with its pivot there, and as wide as the track. A horizontal
  // scale of 0.5 therefore shows 165 of the 330; a change to the track's width must be made here
  // too.
  engine::Image& fill =
      Panel(track.gameObject(), "Image_Fill_" + name + "_Car", {{0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {330, 0}}, c);
  fill.raycastTarget = false;
  // The bar starts empty; BuildHomePanel hands the image to UIHome.
  fill.transform().localScale({0, 1, 1});
  engine::Text& number = Label(card, "Text_Car_" + name, At({1, 1}, {-24, y}, {110, 50}), "0", kBodyText, colour::kText,
                               engine::TextAnchor::MiddleRight);
  return {&fill, &number};
}

// The arrows' chevrons: two bars meeting at a point.
engine::Button& Arrow(GameObject& panel, const std::string& name, float x, bool left) {
  engine::Image& face = Panel(panel, name, Centre({x, 60}, {130, 170}), colour::kPill);
  // The upper bar is at y 22 and the lower at -22, turned opposite ways. For the left arrow these
  // turns are 45 and -45, which makes a "<"; the right arrow swaps the signs. Each bar reaches
  // about 25 up and down from its middle (36 * cos 45), more than 22, so the two overlap at the
  // tip.
  for (float sign : {1.0f, -1.0f}) {
    engine::Image& bar =
        Panel(face.gameObject(), "Chevron", Centre({left ? -6.0f : 6.0f, sign * 22}, {72, 20}), colour::kText);
    bar.raycastTarget = false;
    bar.transform().localEulerAngles({0, 0, (left ? 1 : -1) * sign * 45});
  }
  face.gameObject().AddComponent<engine::CanvasGroup>();  // faded by UIHome at the row's ends
  auto& button = face.gameObject().AddComponent<engine::Button>();
  button.targetGraphic = engine::Ref<engine::Graphic>(&face);
  return button;
}

}  // namespace

// Builds the panel from top to bottom and stores in `home` a reference to each piece that UIHome
// works on. The buttons reach UIHome through Call, by component and method name given as strings,
// so renaming a method there means changing its string here as well.
GameObject& BuildHomePanel(GameObject& canvas, UIHome& home, const HomePanels& panels) {
  GameObject& homeObject = home.gameObject();
  GameObject& panel = Element(canvas, "Panel_Home", Stretch());
  auto& group = panel.AddComponent<engine::CanvasGroup>();
  home.Panel_Home = RefTo(panel);
  home.panelHome_CanvasGroup = RefTo(group);

  // Top: the level in the middle, settings and levels on the right (the overlay's coin
  // display takes the top-left corner).
  engine::Image& levelPill = Panel(panel, "Level_Pill", At({0.5f, 1}, {0, -36}, {420, 96}), colour::kPill);
  levelPill.raycastTarget = false;
  home.levelText = RefTo(Label(levelPill.gameObject(), "levelText", Stretch(), "Level 1", kTitleText, colour::kGold));
  engine::Button& settings = CaptionedButton(panel, "Button_Settings", At({1, 1}, {-40, -36}, {240, 96}), "SETTINGS",
                                             colour::kSlate, kSmallText);
  // Offsets count from the right edge: SETTINGS covers 40 to 280, so 300 leaves a gap of 20
  // between the two.
  engine::Button& levels =
      CaptionedButton(panel, "Button_Levels", At({1, 1}, {-300, -36}, {240, 96}), "LEVELS", colour::kBlue, kSmallText);
  // Either panel may be null; its button is still built, but opens nothing.
  if (panels.settings) SetActive(settings.onClick, *panels.settings, true);
  if (panels.levels) SetActive(levels.onClick, *panels.levels, true);

  // Left: daily reward, lucky spin, shop.
  engine::Button& daily = MenuButton(panel, "Button_Daily_Reward", {40, -170}, "DAILY", colour::kGreen);
  CalendarIcon(Icon(daily));
  // The menu buttons step down by 190: 170 for the button and 20 for the gap.
  engine::Button& spin = MenuButton(panel, "Button_Spin", {40, -360}, "SPIN", kPurple);
  WheelIcon(Icon(spin));
  engine::Button& shop = MenuButton(panel, "Button_Shop", {40, -550}, "SHOP", colour::kOrange);
  BagIcon(Icon(shop));
  Call(daily.onClick, homeObject, "UIHome", "Button_Daily_Reward");
  Call(spin.onClick, homeObject, "UIHome", "OnButtonSpin");
  Call(shop.onClick, homeObject, "UIHome", "OnButtonShop");

  // The showroom's arrows either side of the car.
  engine::Button& left = Arrow(panel, "Button_Arrow_Left", -560, true);
  engine::Button& right = Arrow(panel, "Button_Arrow_Right", 560, false);
  Call(left.onClick, homeObject, "UIHome", "OnButtonArrowLeft");
  Call(right.onClick, homeObject, "UIHome", "OnButtonArrowRight");
  // UIHome gets the arrows' objects rather than their Button components, because the CanvasGroup
  // it fades sits on the same object.
  home.leftArrow = RefTo(left.gameObject());
  home.rightArrow = RefTo(right.gameObject());

  // Bottom left: the shown car's name and ratings.
  GameObject& card = Panel(panel, "Car_Stats", At({0, 0}, {40, 40}, {640, 250}), colour::kPill).gameObject();
  // The card's image takes no raycasts, so that it does not block the drag area behind the home
  // panel.
  card.GetComponent<engine::Image>()->raycastTarget = false;
  home.Text_Car_Name = RefTo(Label(card, "Text_Car_Name", At({0, 1}, {30, -20}, {580, 70}), "", kTitleText,
                                   colour::kText, engine::TextAnchor::MiddleLeft));
  // In the 250 high card the name ends 90 below the top, SPEED covers 115 to 165 and HP 180 to
  // 230. A third row needs a taller card.
  const StatRow speed = Stat(card, "Speed", "SPEED", -115, colour::kOrange);
  const StatRow hp = Stat(card, "HP", "HP", -180, colour::kGreen);
  home.Image_Fill_Speed_Car = RefTo(*speed.fill);
  home.Text_Car_Speed = RefTo(*speed.number);
  home.Image_Fill_HP_Car = RefTo(*hp.fill);
  home.Text_Car_HP = RefTo(*hp.number);

  // Bottom middle: what the shown car offers; one of the four shows at a time.
  const Box offer = At({0.5f, 0}, {80, 60}, {440, 130});
  // The built-in caption stays empty because this button has three pieces of its own: the word,
  // the coin and the price.
  engine::Button& byCoin = CaptionedButton(panel, "Button_Buy_Car_By_Coin", offer, "", colour::kGreen);
  Label(byCoin.gameObject(), "Buy", At({0, 0.5f}, {36, 0}, {150, 80}), "BUY", kTitleText, colour::kText,
        engine::TextAnchor::MiddleLeft);
  // Measured from the middle of the 440 wide button, BUY covers -184 to -34 and the price 44 to
  // 194, so the coin at 14 sits in the gap between them.
  Coin(byCoin.gameObject(), {14, 0}, 52);
  home.text_Coin_Buy_Car = RefTo(Label(byCoin.gameObject(), "text_Coin_Buy_Car", At({1, 0.5f}, {-26, 0}, {150, 80}),
                                       "0", kTitleText, colour::kText, engine::TextAnchor::MiddleRight));
  engine::Button& byVideo = CaptionedButton(panel, "Button_Buy_Car_By_Video", offer, "UNLOCK", kPurple, kTitleText);
  Label(Panel(byVideo.gameObject(), "Ad_Badge", At({1, 1}, {10, 22}, {110, 56}), colour::kGold).gameObject(), "Caption",
        Stretch(), "AD", kSmallText, colour::kCard);
  engine::Button& select = CaptionedButton(panel, "Button_Select_Car", offer, "SELECT", colour::kBlue, kTitleText);
  // A mark and not a button: it has no press action and takes no raycasts.
  engine::Image& inUse = Panel(panel, "GO_Selected", offer, {0.10f, 0.35f, 0.24f, 0.92f});
  inUse.raycastTarget = false;
  Label(inUse.gameObject(), "Caption", Stretch(), "IN USE", kTitleText, colour::kGreen);
  Call(byCoin.onClick, homeObject, "UIHome", "Button_Buy_By_Coin");
  Call(byVideo.onClick, homeObject, "UIHome", "Button_Buy_By_Video");
  Call(select.onClick, homeObject, "UIHome", "Button_Select");
  home.Button_Buy_Car_By_Coin = RefTo(byCoin.gameObject());
  home.Button_Buy_Car_By_Video = RefTo(byVideo.gameObject());
  home.Button_Select_Car = RefTo(select.gameObject());
  home.GO_Selected = RefTo(inUse.gameObject());
  // Only the three buttons are switched off. GO_Selected stays on, so a single one of the four
  // shows from the start, before UIHome picks by the shown car.
  for (GameObject* o : {&byCoin.gameObject(), &byVideo.gameObject(), &select.gameObject()}) o->SetActive(false);

  // Bottom right: play.
  engine::Button& play =
      CaptionedButton(panel, "Button_Play", At({1, 0}, {-40, 40}, {460, 180}), "PLAY", colour::kOrange, kHugeText);
  // No level is passed: a level-select button carries its own index, while this one leaves the
  // choice to UIHome.
  Call(play.onClick, homeObject, "UIHome", "LoadGameplayByCurrentIndexLevel");
  return panel;
}

}  // namespace front_build
