// The home screen's showroom: a dark hall with a row of lit turntables, one per car of
// the catalogue, and the camera that slides from one to the next.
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
#include "tools/front-build/front_scenes.h"

namespace front_build {

namespace {

using city_build::Look;
using city_build::Make;
using engine::Color;
using engine::PrimitiveType;
using engine::Vector3;

// Metres between turntables; the row runs along -x, which is rightwards for the camera
// looking down -z, so the next car is to the right.
constexpr float kBaySpacing = 8;
constexpr float kDeckTop = 0.3f;  // the turntable's top, where a car stands
constexpr float kCameraHeight = 3.4f;
constexpr float kCameraDistance = 11;  // in front of the cars, along +z
constexpr float kCarYaw = 35;          // the car shows its front three-quarter to the camera

const Color kFloor{0.13f, 0.15f, 0.22f, 1};
const Color kWall{0.10f, 0.11f, 0.18f, 1};
const Color kDeck{0.80f, 0.82f, 0.88f, 1};
const Color kRing{0.25f, 0.85f, 0.95f, 1};
const Color kNeon{1.00f, 0.62f, 0.20f, 1};
const Color kScreen{0.17f, 0.22f, 0.40f, 1};
const Color kJoint{0.19f, 0.22f, 0.32f, 1};

void Hall(engine::Transform& world, float length) {
  engine::GameObject& hall = Make(world, "Showroom_Hall", {-length / 2, 0, 0});
  Look(Make(hall.transform(), "Floor", {0, -0.1f, 0}), PrimitiveType::Box, {length + 80, 0.2f, 60}, kFloor);
  Look(Make(hall.transform(), "Back_Wall", {0, 8, -10}), PrimitiveType::Box, {length + 80, 16, 0.4f}, kWall);
  Look(Make(hall.transform(), "Skirting", {0, 0.25f, -9.75f}), PrimitiveType::Box, {length + 80, 0.5f, 0.2f},
       {0.18f, 0.20f, 0.30f, 1});
}

// A backlit screen on the wall behind a turntable, framed by two light columns.
void Backdrop(engine::Transform& bay) {
  Look(Make(bay, "Screen", {0, 3.4f, -9.7f}), PrimitiveType::Box, {6.4f, 4.0f, 0.1f}, kScreen, false);
  for (int i = 0; i < 5; ++i)  // the lit wall's bands, brighter towards the floor
    Look(Make(bay, "Screen_Band", {0, 1.8f + 0.8f * static_cast<float>(i), -9.64f}), PrimitiveType::Box,
         {6.4f, 0.36f, 0.02f},
         {kScreen.r + 0.05f * (5 - i), kScreen.g + 0.05f * (5 - i), kScreen.b + 0.06f * (5 - i), 1}, false);
  Look(Make(bay, "Screen_Glow", {0, 1.35f, -9.6f}), PrimitiveType::Box, {6.4f, 0.1f, 0.1f}, kRing, false);
  for (float x : {-3.6f, 3.6f})
    Look(Make(bay, "Column", {x, 3.4f, -9.6f}), PrimitiveType::Box, {0.14f, 4.0f, 0.14f}, kNeon, false);
  // Floor tiles' joints running towards the camera.
  for (float x : {-4.0f, 4.0f})
    Look(Make(bay, "Floor_Joint", {x, 0.005f, 0}), PrimitiveType::Box, {0.06f, 0.01f, 40}, kJoint, false);
}

// A turntable at `x` and the car standing on it.
engine::GameObject& Bay(engine::Transform& world, int id, float x) {
  engine::GameObject& bay = Make(world, "Bay_" + std::to_string(id + 1), {x, 0, 0});
  Look(Make(bay.transform(), "Ring", {0, 0.06f, 0}), PrimitiveType::Cylinder, {5.9f, 0.12f, 5.9f}, kRing, false);
  Look(Make(bay.transform(), "Deck", {0, kDeckTop / 2, 0}), PrimitiveType::Cylinder, {5.5f, kDeckTop, 5.5f}, kDeck);
  Look(Make(bay.transform(), "Deck_Edge", {0, kDeckTop - 0.02f, 0}), PrimitiveType::Cylinder, {5.0f, 0.06f, 5.0f},
       {0.66f, 0.69f, 0.76f, 1});
  Backdrop(bay.transform());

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
    const float x = -kBaySpacing * static_cast<float>(i);
    room.cars.push_back(&Bay(world, i, x));
    cameraX.push_back(x);
  }

  engine::GameObject& cam = Make(world, "Main Camera", {0, kCameraHeight, kCameraDistance});
  cam.tag("MainCamera");
  cam.transform().LookAt({0, 1.3f, 0}, engine::vec3::up);
  auto& camera = cam.AddComponent<engine::Camera>();
  camera.fieldOfView = 34;
  camera.farClipPlane = 120;
  camera.clearColor = kWall;
  cam.AddComponent<CameraSelectCar>().ARRRR = cameraX;
  room.camera = &cam;
  return room;
}

void BuildDragArea(engine::GameObject& canvas) {
  // Invisible but hit: a drag anywhere the home panel leaves free reaches the turntable.
  engine::Image& area = city_build::hud::Panel(canvas, "Showroom_Drag_Area", city_build::hud::Stretch(), {0, 0, 0, 0});
  auto& turntable = area.gameObject().AddComponent<CarSelectedHelper>();
  turntable.speed_Rotate_Nature = 20;
  turntable.force_Rotate_By_Handler = 4;
}

}  // namespace front_build
