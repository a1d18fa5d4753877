#include "game/vehicle/car_rig.h"

#include <algorithm>
#include <string>

#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/models.h"

namespace {

// Rig settings: metres, kilograms, newtons, newton metres.
constexpr float kMass = 1000;
constexpr float kWheelRadius = 0.35f;
constexpr float kTrackHalf = 0.8f;
constexpr float kAxleHalf = 1.3f;
constexpr float kSuspensionTop = 0.45f;  // wheel collider height above the root
constexpr float kBrakeForce = 2500;      // rear brake torque with no throttle
constexpr float kBodyFriction = 0.05f;
// Seen from above the body's corners are rounded: a post or a building corner met by a
// corner turns the car aside instead of stopping it.
constexpr float kBodyCornerRadius = 0.45f;
constexpr float kMaxTurnRate = 2.5f;  // rad/s, about 143 degrees a second
const engine::Vector3 kCenterOfMass{0, 0.3f, -0.3f};

engine::GameObject& Child(engine::GameObject& parent, const std::string& name, const engine::Vector3& at) {
  engine::GameObject& go = engine::GameObject::Create(name);
  go.tag(parent.tag());
  go.layer(parent.layer());
  go.transform().SetParent(&parent.transform(), false);
  go.transform().localPosition(at);
  return go;
}

// The body, 1.8 by 0.9 by 4 m, its bottom 0.35 m over the road, with its four corners
// rounded seen from above: a box along, a box across and a ball in each corner. The box
// across stops short of the balls' centres, so that a corner met at speed, sinking a
// step's travel into a ball, still meets the ball's curve rather than the box's face.
void BodyShape(engine::GameObject& root) {
  constexpr float r = kBodyCornerRadius;
  const engine::Vector3 size{1.8f, 0.9f, 4.0f}, centre{0, 0.8f, 0};
  auto& along = root.AddComponent<engine::BoxCollider>();
  along.size = {size.x - 2 * r, size.y, size.z};
  along.center = centre;
  auto& across = root.AddComponent<engine::BoxCollider>();
  across.size = {size.x, size.y, size.z - 3 * r};
  across.center = centre;
  for (float sx : {-1.0f, 1.0f})
    for (float sz : {-1.0f, 1.0f}) {
      auto& ball = root.AddComponent<engine::SphereCollider>();
      ball.radius = r;
      ball.center = centre + engine::Vector3(sx * (size.x / 2 - r), 0, sz * (size.z / 2 - r));
    }
}

}  // namespace

PlayerCarRig BuildPlayerCar(const engine::Vector3& position, const engine::Quaternion& rotation,
                            const engine::Color& paint, float speed) {
  PlayerCarRig rig;
  engine::GameObject& root = engine::GameObject::Create("Player Car");
  rig.root = &root;
  root.tag("Player");
  root.transform().SetPositionAndRotation(position, rotation);

  BodyShape(root);
  rig.body = &root.AddComponent<engine::Rigidbody>();
  rig.body->mass = kMass;
  rig.body->drag = 0.05f;
  rig.body->angularDrag = 0.5f;
  // On full lock the tyres turn it at most 1.25 rad/s; a post met by a corner at the top speed
  // kicked the body to 3.5 and spun it out. Capped, the contact turns it aside and it drives on.
  rig.body->maxAngularVelocity = kMaxTurnRate;
  // The body slides along walls and posts; the tyres alone grip the road.
  rig.body->friction = kBodyFriction;

  // The body without the model's own tyres: the wheels are separate meshes.
  engine::Model look = engine::models::Car(paint);
  std::erase_if(look.parts, [](const engine::ModelPart& p) { return p.type == engine::PrimitiveType::Cylinder; });
  Child(root, "Body", {0, 0, 0}).AddComponent<engine::MeshRenderer>().model = look;

  rig.controller = &root.AddComponent<CarController2>();
  rig.controller->m_rigidbody = engine::Ref<engine::Rigidbody>(rig.body);
  rig.controller->Center_Mass = kCenterOfMass;
  rig.body->centerOfMass = kCenterOfMass;
  rig.controller->Brake_Force = kBrakeForce;
  rig.controller->SetUpSpeedForCar(speed);

  const char* names[4] = {"Wheel_FL", "Wheel_FR", "Wheel_RL", "Wheel_RR"};
  const engine::Vector3 at[4] = {{-kTrackHalf, kSuspensionTop, kAxleHalf},
                                 {kTrackHalf, kSuspensionTop, kAxleHalf},
                                 {-kTrackHalf, kSuspensionTop, -kAxleHalf},
                                 {kTrackHalf, kSuspensionTop, -kAxleHalf}};
  for (int i = 0; i < 4; ++i) {
    engine::WheelCollider& w = Child(root, names[i], at[i]).AddComponent<engine::WheelCollider>();
    w.radius = kWheelRadius;
    w.mass = 20;
    w.suspensionDistance = 0.3f;
    w.suspensionSpring = {35000, 4500, 0.5f};
    w.forwardFriction = {1.0f, 0.6f, i < 2 ? 1.0f : 2.2f};  // the rear tyres brake
    w.sidewaysFriction = {1.0f, 0.75f, i < 2 ? 1.6f : 1.8f};
    rig.wheels[i] = &w;

    // Posed on the simulated wheel every frame; the tyre mesh lies on its side in it.
    engine::GameObject& model = Child(root, std::string(names[i]) + "_Model", at[i]);
    auto& tyre = Child(model, std::string(names[i]) + "_Tyre", {0, 0, 0}).AddComponent<engine::MeshRenderer>();
    tyre.transform().localEulerAngles({0, 0, 90});
    tyre.mesh = engine::PrimitiveType::Cylinder;
    tyre.size = {2 * kWheelRadius, 0.3f, 2 * kWheelRadius};
    tyre.material.color = {0.08f, 0.08f, 0.08f, 1};
    Wheel entry;
    entry.InitWheel(&w, &model);
    entry.axel = i < 2 ? Axel::front : Axel::rear;
    rig.controller->List_Wheel.push_back(entry);
  }

  // A flat arrow-like plate high above the car, seen by the mini-map camera.
  engine::GameObject& icon = Child(root, "Car_Map_Icon", {0, 30, 0});
  auto& marker = icon.AddComponent<engine::MeshRenderer>();
  marker.mesh = engine::PrimitiveType::Wedge;
  marker.size = {2, 0.2f, 3};
  marker.material = {{0.1f, 0.6f, 1, 1}, false, false};
  rig.mapIcon = &icon.transform();
  rig.controller->Car_Map_Icon = engine::Ref<engine::Transform>(rig.mapIcon);

  rig.health = &root.AddComponent<CarHealth>();
  rig.skill = &root.AddComponent<CarSkill>();
  rig.collision = &root.AddComponent<CarCollision>();
  rig.collision->car_Health_Ref = engine::Ref<CarHealth>(rig.health);
  rig.collision->m_Car_Rigidbody_Ref = engine::Ref<engine::Rigidbody>(rig.body);
  rig.collision->car_Skill = engine::Ref<CarSkill>(rig.skill);

  // The tow hitch: the rope runs back from just behind the rear bumper at bumper
  // height, and the broken car (4 m long) hangs just behind its end.
  rig.hitch = &root.AddComponent<CarHelper>();
  rig.hitch->Rigidbody_Xe = engine::Ref<engine::Rigidbody>(rig.body);
  rig.hitch->Diem_Moc_Xe = engine::Ref<engine::Transform>(&Child(root, "Diem_Moc_Xe", {0, 0, -7.2f}).transform());
  engine::Ref<engine::Transform>* points[3] = {&rig.hitch->Point_Day_1, &rig.hitch->Point_Day_2,
                                               &rig.hitch->Point_Day_3};
  for (int i = 0; i < 3; ++i)
    *points[i] = engine::Ref<engine::Transform>(
        &Child(root, "Point_Day_" + std::to_string(i + 1), {0, 0.5f, -2.6f - static_cast<float>(i)}).transform());
  return rig;
}
