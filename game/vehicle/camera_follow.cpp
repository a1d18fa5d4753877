#include "game/vehicle/camera_follow.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "game/vehicle/car_helper.h"

ENGINE_REFLECT(CameraFollow) {
  type.Base<engine::Behaviour>();
  type.Field("target", &CameraFollow::target)
      .Field("followSpeed", &CameraFollow::followSpeed)
      .Field("lookSpeed", &CameraFollow::lookSpeed)
      .Field("Distance", &CameraFollow::Distance)
      .Field("Height", &CameraFollow::Height)
      .Field("Mask_Object_Fade", &CameraFollow::Mask_Object_Fade)
      .Field("Building_Sky_small_color03_Transparent_Mat", &CameraFollow::Building_Sky_small_color03_Transparent_Mat)
      .Field("Building_Sky_small_color03_Normal_Mat", &CameraFollow::Building_Sky_small_color03_Normal_Mat)
      .Field("Building_Sky_big_color02_Trans_Mat", &CameraFollow::Building_Sky_big_color02_Trans_Mat)
      .Field("Building_Sky_big_color02_Normal_Mat", &CameraFollow::Building_Sky_big_color02_Normal_Mat)
      .Field("Building_Sky_big_color03_Transparent_Mat", &CameraFollow::Building_Sky_big_color03_Transparent_Mat)
      .Field("Building_Sky_big_color03_Normal_Mat", &CameraFollow::Building_Sky_big_color03_Normal_Mat)
      .Field("temp_Selected_Mesh_Render", &CameraFollow::temp_Selected_Mesh_Render)
      .Method("LookAt", &CameraFollow::LookAt)
      .Method("Follow", &CameraFollow::Follow)
      .Method("Fire_Ray", &CameraFollow::Fire_Ray);
}

void CameraFollow::LookAt() {
  if (target) transform().LookAt(target->position(), engine::vec3::up);
}

namespace {
constexpr float kTowEase = 1.5f;    // share of the tow offset covered per second
constexpr float kClearance = 0.4f;  // metres kept in front of scenery
constexpr float kPullIn = 25;       // follow rate while scenery stands in the way
constexpr int kRayHops = 4;         // the car and its towed car are looked through

// The first solid thing from `from` toward `to` that is neither body, as a share of the
// way; 1 when there is none.
float ClearShare(const engine::Vector3& from, const engine::Vector3& to, const engine::Rigidbody* car,
                 const engine::Rigidbody* towed) {
  const engine::Vector3 way = to - from;
  const float length = glm::length(way);
  if (length < 1e-3f) return 1;
  const engine::Vector3 dir = way / length;
  float start = 0;
  for (int hop = 0; hop < kRayHops; ++hop) {
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(from + dir * start, dir, hit, length - start)) return 1;
    const float at = start + hit.distance;
    if (!hit.rigidbody || (hit.rigidbody != car && hit.rigidbody != towed)) return at / length;
    start = at + 0.05f;
  }
  return 1;
}
}  // namespace

engine::Vector3 CameraFollow::Trailing(bool& blocked) const {
  const engine::GameObject& car = target->gameObject();
  const CarHelper* hitch = car.GetComponent<CarHelper>();
  const engine::Rigidbody* towed = hitch ? hitch->bad_Car_GO_Selected.get() : nullptr;
  const float distance = std::max(Distance + towing_ * kTowDistance, kMinDistance);
  const float height = std::max(Height + towing_ * kTowHeight, kMinHeight);
  const engine::Vector3 back = Back();
  const engine::Vector3 look = target->position() + engine::vec3::up * 1.0f;
  const engine::Vector3 desired = target->position() + back * distance + engine::vec3::up * height;
  const float share = ClearShare(look, desired, car.GetComponent<engine::Rigidbody>(), towed);
  blocked = share < 1;
  if (!blocked) return desired;
  // In front of the scenery, and higher the closer it comes, to look down past it.
  const float f = std::max(0.0f, share - kClearance / glm::length(desired - look));
  const float closer = std::max(distance * f, kMinDistance);
  return target->position() + back * closer + engine::vec3::up * (height + (distance - closer) * 0.6f);
}

engine::Vector3 CameraFollow::Back() const {
  engine::Vector3 back = -target->forward();
  back.y = 0;
  return glm::length(back) > 1e-3f ? glm::normalize(back) : engine::Vector3{0, 0, -1};
}

void CameraFollow::SnapToTarget() {
  if (!target) return;
  bool blocked = false;
  transform().position(Trailing(blocked));
  LookAt();
}

void CameraFollow::Follow() {
  if (!target) return;
  const float dt = engine::Time::deltaTime();
  const CarHelper* hitch = target->gameObject().GetComponent<CarHelper>();
  const float towWanted = hitch && hitch->bad_Car_GO_Selected ? 1.0f : 0.0f;
  towing_ += std::clamp(towWanted - towing_, -kTowEase * dt, kTowEase * dt);
  bool blocked = false;
  const engine::Vector3 desired = Trailing(blocked);
  const float rate = blocked ? std::max(followSpeed, kPullIn) : followSpeed;
  engine::Vector3 at = glm::mix(transform().position(), desired, std::clamp(dt * rate, 0.0f, 1.0f));
  // Easing round a corner the camera may cut behind a building the trailing point is
  // clear of: it comes straight in along its own line to the car.
  {
    const CarHelper* h = target->gameObject().GetComponent<CarHelper>();
    const engine::Vector3 look = target->position() + engine::vec3::up * 1.0f;
    const float share = ClearShare(look, at, target->gameObject().GetComponent<engine::Rigidbody>(),
                                   h ? h->bad_Car_GO_Selected.get() : nullptr);
    if (share < 1) {
      const float length = glm::length(at - look);
      at = look + (at - look) * std::max(0.0f, share - kClearance / std::max(length, 1e-3f));
    }
  }
  // Swinging round a car that turns or backs toward it, the camera keeps out of it: no
  // nearer than the least distance, pushed out over the ground, and no lower than the
  // least height above it while near.
  const engine::Vector3 car = target->position();
  if (glm::length(at - car) < kMinDistance) {
    engine::Vector3 over{at.x - car.x, 0, at.z - car.z};
    const float ground = glm::length(over);
    const engine::Vector3 away = ground > 1e-3f ? over / ground : Back();
    at = {car.x + away.x * kMinDistance, std::max(at.y, car.y + kMinHeight), car.z + away.z * kMinDistance};
  }
  transform().position(at);
}

const engine::Material* CameraFollow::MaterialFor(const std::string& tag, bool faded) const {
  if (tag == kTagSmallColor03)
    return faded ? &Building_Sky_small_color03_Transparent_Mat : &Building_Sky_small_color03_Normal_Mat;
  if (tag == kTagBigColor02) return faded ? &Building_Sky_big_color02_Trans_Mat : &Building_Sky_big_color02_Normal_Mat;
  if (tag == kTagBigColor03)
    return faded ? &Building_Sky_big_color03_Transparent_Mat : &Building_Sky_big_color03_Normal_Mat;
  return nullptr;
}

void CameraFollow::Fire_Ray() {
  if (!target) return;
  const engine::Vector3 from = transform().position();
  engine::Vector3 direction = target->position() - from;
  const float reach = glm::length(direction);
  if (temp_Selected_Mesh_Render) {
    if (const engine::Material* normal = MaterialFor(temp_Selected_Mesh_Render->tag(), false))
      temp_Selected_Mesh_Render->material = *normal;
    temp_Selected_Mesh_Render.reset();
  }
  if (reach <= 0) return;
  direction /= reach;
  engine::RaycastHit hit;
  if (!engine::Physics::Raycast(from, direction, hit, reach, Mask_Object_Fade)) return;
  temp_Selected_Mesh_Render =
      engine::Ref<engine::MeshRenderer>(hit.collider->gameObject().GetComponent<engine::MeshRenderer>());
  if (!temp_Selected_Mesh_Render) return;
  if (const engine::Material* faded = MaterialFor(hit.collider->tag(), true))
    temp_Selected_Mesh_Render->material = *faded;
}
