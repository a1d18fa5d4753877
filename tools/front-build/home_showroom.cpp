// The home screen's showroom: a dark hall with a row of lit turntables, one per car of
// the catalogue, and the camera that slides from one to the next.
#include "tools/front-build/front_scenes.h"  // first: the description's Look before the builder's

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "game/city/city_lighting.h"
#include "game/ui/showroom_camera.h"
#include "game/ui/turntable.h"
#include "game/vehicle/car_bodies.h"
#include "tools/city-build/city_models.h"
#include "tools/city-build/hud_widgets.h"

namespace front_build {

namespace {

using city_build::Look;
using city_build::Make;
using engine::Color;
using engine::PrimitiveType;
using engine::Vector3;

constexpr float kBaySpacing = 8;     // metres between turntables along x
constexpr float kDeckTop = 0.3f;     // the turntable's top, where a car stands
constexpr float kCameraHeight = 2.6f;
constexpr float kCameraDistance = 8.5f;  // in front of the cars, along +z
constexpr float kCarYaw = 35;        // the car shows its front three-quarter to the camera

const Color kFloor{0.13f, 0.15f, 0.22f, 1};
const Color kWall{0.10f, 0.11f, 0.18f, 1};
const Color kDeck{0.80f, 0.82f, 0.88f, 1};
const Color kRing{0.25f, 0.85f, 0.95f, 1};
const Color kNeon{1.00f, 0.55f, 0.15f, 1};

void Hall(engine::Transform& world, float length) {
  engine::GameObject& hall = Make(world, "Showroom_Hall", {length / 2, 0, 0});
  Look(Make(hall.transform(), "Floor"), PrimitiveType::Box, {length + 60, 0.2f, 40}, kFloor).transform().localPosition(
      {0, -0.1f, 0});
  Look(Make(hall.transform(), "Back_Wall", {0, 6, -9}), PrimitiveType::Box, {length + 60, 12, 0.4f}, kWall);
  // Light strips along the wall and the floor give the hall its depth.
  for (float y : {1.2f, 4.8f})
    Look(Make(hall.transform(), "Wall_Strip", {0, y, -8.75f}), PrimitiveType::Box, {length + 60, 0.08f, 0.05f},
         y < 2 ? kRing : kNeon, false);
  for (float z : {-5.5f, 4.5f})
    Look(Make(hall.transform(), "Floor_Strip", {0, 0.01f, z}), PrimitiveType::Box, {length + 60, 0.02f, 0.12f},
         {0.22f, 0.26f, 0.38f, 1}, false);
}

// A turntable at `x` and the car standing on it.
engine::GameObject& Bay(engine::Transform& world, int id, float x) {
  engine::GameObject& bay = Make(world, "Bay_" + std::to_string(id + 1), {x, 0, 0});
  Look(Make(bay.transform(), "Ring", {0, 0.06f, 0}), PrimitiveType::Cylinder, {5.9f, 0.12f, 5.9f}, kRing, false);
  Look(Make(bay.transform(), "Deck", {0, kDeckTop / 2, 0}), PrimitiveType::Cylinder, {5.5f, kDeckTop, 5.5f}, kDeck);
  Look(Make(bay.transform(), "Deck_Edge", {0, kDeckTop - 0.02f, 0}), PrimitiveType::Cylinder, {5.0f, 0.06f, 5.0f},
       {0.66f, 0.69f, 0.76f, 1});
  Look(Make(bay.transform(), "Spot", {0, 7.5f, 0}), PrimitiveType::Cylinder, {3.2f, 0.08f, 3.2f},
       {1.0f, 0.97f, 0.88f, 1}, false);

  // The car's drop on selection moves it against this anchor, whose origin is the deck.
  engine::GameObject& anchor = Make(bay.transform(), "Turntable", {0, kDeckTop, 0});
  engine::GameObject& car = Make(anchor.transform(), "Car_" + std::to_string(id + 1), {0, 0, 0}, kCarYaw);
  car.AddComponent<engine::MeshRenderer>().model = car_bodies::Body(id, true);
  auto& shape = car.AddComponent<engine::BoxCollider>();
  shape.size = {1.9f, 1.4f, 4.4f};
  shape.center = {0, 0.7f, 0};
  // Spun by hand only: with no gravity and torque only about the vertical axis it stays
  // where it stands. (Combined constraint flags do not survive the scene file.)
  auto& body = car.AddComponent<engine::Rigidbody>();
  body.mass = 50;
  body.useGravity = false;
  body.isKinematic = true;
  body.angularDrag = 1.2f;
  return car;
}

}  // namespace

Showroom BuildShowroom(engine::Transform& world, const city_build::Description& d) {
  Showroom room;
  auto& look = Make(world, "Showroom_Lighting").AddComponent<CityLighting>();
  look.ambientLight = {0.52f, 0.54f, 0.62f, 1};
  engine::GameObject& sun = Make(world, "Showroom_Light");
  sun.transform().eulerAngles({50, 160, 0});
  sun.AddComponent<engine::Light>().intensity = 0.9f;

  const int count = static_cast<int>(d.catalogue.size());
  Hall(world, kBaySpacing * static_cast<float>(count - 1));
  std::vector<float> cameraX;
  for (int i = 0; i < count; ++i) {
    const float x = kBaySpacing * static_cast<float>(i);
    room.cars.push_back(&Bay(world, i, x));
    cameraX.push_back(x);
  }

  engine::GameObject& cam = Make(world, "Main Camera", {0, kCameraHeight, kCameraDistance});
  cam.tag("MainCamera");
  cam.transform().LookAt({0, 0.9f, 0}, engine::vec3::up);
  auto& camera = cam.AddComponent<engine::Camera>();
  camera.fieldOfView = 38;
  camera.farClipPlane = 120;
  camera.clearColor = kWall;
  cam.AddComponent<CameraSelectCar>().ARRRR = cameraX;
  room.camera = &cam;
  return room;
}

void BuildDragArea(engine::GameObject& canvas) {
  // Invisible but hit: a drag anywhere the home panel leaves free reaches the turntable.
  engine::Image& area =
      city_build::hud::Panel(canvas, "Showroom_Drag_Area", city_build::hud::Stretch(), {0, 0, 0, 0});
  auto& turntable = area.gameObject().AddComponent<CarSelectedHelper>();
  turntable.speed_Rotate_Nature = 20;
  turntable.force_Rotate_By_Handler = 4;
}

}  // namespace front_build
