// The loading scene: what the player sees first while the game opens. A skyline over a
// road with a car on it, the title, and three dots that LoadingScene animates before it
// loads the home screen.
#include "engine/render/camera.h"
#include "game/ui/loading_scene.h"
#include "tools/city-build/build_scene.h"
#include "tools/city-build/city_models.h"
#include "tools/city-build/hud_parts.h"
#include "tools/city-build/hud_widgets.h"
#include "tools/front-build/front_scenes.h"

namespace front_build {

using namespace city_build::hud;

namespace {

const engine::Color kNight{0.06f, 0.09f, 0.15f, 1};
const engine::Color kSkyline{0.13f, 0.18f, 0.27f, 1};
const engine::Color kWindow{1.00f, 0.85f, 0.45f, 0.55f};
const engine::Color kRoad{0.16f, 0.17f, 0.20f, 1};
const engine::Color kTyre{0.05f, 0.05f, 0.07f, 1};
const engine::Color kGlass{0.55f, 0.75f, 0.95f, 1};

// A round-looking shape: six squares, each turned 15 degrees from the last.
engine::GameObject& Disc(engine::GameObject& parent, const std::string& name, engine::Vector2 at, float diameter,
                         const engine::Color& c) {
  engine::GameObject& holder = Element(parent, name, Centre(at, {diameter, diameter}));
  const float side = diameter * 0.72f;  // the corners reach the diameter
  // A square looks the same after a quarter turn, so turns of 0 to 75 degrees spread the 24
  // corners evenly, 15 degrees apart. For a wheel of 76 the side is 54.72 and the corners lie
  // about 38.7 from the centre.
  for (int i = 0; i < 6; ++i) {
    engine::Image& square = Panel(holder, "Part", Centre({0, 0}, {side, side}), c);
    square.raycastTarget = false;
    square.transform().localEulerAngles({0, 0, 15.0f * i});
  }
  return holder;
}

void Skyline(engine::GameObject& canvas) {
  // Buildings standing on the road's far kerb: x, width, height.
  static constexpr struct {
    float x, w, h;
  } kBuildings[] = {{-900, 160, 230}, {-730, 120, 320}, {-590, 180, 190}, {-420, 140, 270},
                    {-260, 110, 350}, {-130, 170, 220}, {40, 130, 300},   {190, 160, 250},
                    {360, 120, 340},  {500, 190, 200},  {680, 140, 290},  {830, 170, 240}};
  engine::GameObject& row = Element(canvas, "Skyline", Stretch());
  // The window test below works on whole rows: the step across, 45, divides by 3, so the remainder
  // is the same along a row, while the step down, 70, shifts it by one and leaves every third row
  // dark. In the 160 by 230 block the rows at 40 and 110 are lit and the one at 180 is dark, as
  // -50 + 180 + 230 = 360.
  for (const auto& b : kBuildings) {
    // Half the height is added to -120 so that blocks of different heights share one base line: a
    // height of 230 puts the centre at -5 and the foot at -120, where the road's top edge lies.
    engine::Image& block = Panel(row, "Building", At({0.5f, 0.5f}, {b.x, -120 + b.h / 2}, {b.w, b.h}), kSkyline);
    block.raycastTarget = false;
    // Lit windows in a loose grid.
    for (float y = 40; y < b.h - 30; y += 70)
      for (float x = -b.w / 2 + 30; x < b.w / 2 - 20; x += 45)
        if (static_cast<int>(x + y + b.h) % 3 != 0)
          Panel(block.gameObject(), "Window", Centre({x, b.h / 2 - y}, {18, 26}), kWindow).raycastTarget = false;
  }
}

void Road(engine::GameObject& canvas) {
  // Anchored across the full width with its pivot on the top edge, so it fills from -120 down to
  // -290. Moving it means changing the -120 in Skyline as well.
  engine::Image& road = Panel(canvas, "Road", {{0, 0.5f}, {1, 0.5f}, {0.5f, 1}, {0, -120}, {0, 170}}, kRoad);
  road.raycastTarget = false;
  Panel(road.gameObject(), "Kerb", {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 8}}, colour::kSlate).raycastTarget = false;
  // Marks 80 long at every 160 leave equal gaps, thirteen of them from edge to edge.
  for (float x = -960; x <= 960; x += 160)
    Panel(road.gameObject(), "Lane Mark", Centre({x, -20}, {80, 10}), colour::kMuted).raycastTarget = false;
}

// A side view of a small car: body, cabin with windows, two wheels.
void Car(engine::GameObject& canvas) {
  engine::GameObject& car = Element(canvas, "Car", Centre({0, -150}, {420, 180}));
  Panel(car, "Cabin", Centre({-20, 40}, {230, 80}), colour::kOrange).raycastTarget = false;
  Panel(car, "Window Front", Centre({50, 40}, {80, 56}), kGlass).raycastTarget = false;
  Panel(car, "Window Back", Centre({-70, 40}, {100, 56}), kGlass).raycastTarget = false;
  // Added after the cabin and windows so that it covers their lower edge: the cabin reaches down
  // to 0 and the body up to 15.
  Panel(car, "Body", Centre({0, -20}, {400, 70}), colour::kOrange).raycastTarget = false;
  Panel(car, "Lamp", Centre({192, -10}, {16, 20}), colour::kGold).raycastTarget = false;
  Panel(car, "Tail Lamp", Centre({-194, -10}, {12, 20}), colour::kRed).raycastTarget = false;
  for (float x : {-120.0f, 120.0f}) {
    Disc(car, "Wheel", {x, -58}, 76, kTyre);
    Disc(car, "Hub", {x, -58}, 30, colour::kMuted);
  }
}

}  // namespace

engine::GameObject& BuildLoadingScene(const city_build::Description& d) {
  engine::GameObject& world = engine::GameObject::Create("World");
  world.SetActive(false);
  city_build::BuildServices(d, world.transform());
  auto& camera = city_build::Make(world.transform(), "Main Camera").AddComponent<engine::Camera>();
  camera.gameObject().tag("MainCamera");
  // No background panel is laid on the canvas, so this colour is the night sky seen behind the
  // buildings.
  camera.clearColor = kNight;

  engine::GameObject& canvas = NewCanvas("Loading Canvas", 0);
  // Later children draw over earlier ones: the road has to follow the skyline, and the car the
  // road.
  Skyline(canvas);
  Road(canvas);
  Car(canvas);
  Label(canvas, "Title", Centre({0, 390}, {1400, 140}), "ERRAND CITY", kHugeText, colour::kGold);
  Label(canvas, "Tagline", Centre({0, 295}, {1400, 60}), "Cakes, passengers and tows across town", kBodyText,
        colour::kMuted);
  Label(canvas, "Caption", Centre({0, -330}, {600, 50}), "LOADING", kSmallText, colour::kMuted);

  auto& loading = Element(canvas, "Dots", Centre({0, -400}, {300, 60})).AddComponent<LoadingScene>();
  // The dots stand at -70, 0 and 70, and are added to the list from left to right.
  for (int i = 0; i < 3; ++i)
    loading.dots.emplace_back(
        &Disc(loading.gameObject(), "Dot " + std::to_string(i + 1), {-70.0f + 70 * i, 0}, 20, colour::kGold));

  // The canvas and the overlay are created on their own; they must hang under World, because the
  // caller writes out only the root returned here.
  canvas.transform().SetParent(&world.transform(), false);
  BuildOverlay().transform().SetParent(&world.transform(), false);
  return world;
}

}  // namespace front_build
