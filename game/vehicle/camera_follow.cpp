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
constexpr float kTowEase = 1.5f;  // share of the tow offset covered per second
constexpr int kRayHops = 4;       // the car and its towed car are looked through

// The first thing on `mask` from `from` toward `to` that is neither body, its distance
// from `from` in `hit`; false when there is none or the two points are as good as one.
bool FirstHitPast(const engine::Vector3& from, const engine::Vector3& to, engine::LayerMask mask,
                  const CameraFollow::Bodies& bodies, engine::RaycastHit& hit) {
  const engine::Vector3 way = to - from;
  const float length = glm::length(way);
  if (length < 1e-3f) return false;
  const engine::Vector3 dir = way / length;
  float start = 0;
  for (int hop = 0; hop < kRayHops; ++hop) {
    if (!engine::Physics::Raycast(from + dir * start, dir, hit, length - start, mask)) return false;
    const float at = start + hit.distance;
    if (!hit.rigidbody || (hit.rigidbody != bodies.car && hit.rigidbody != bodies.towed)) {
      hit.distance = at;
      return true;
    }
    start = at + 0.05f;
  }
  return false;
}

// The first solid thing from `from` toward `to` that is neither body, as a share of the
// way; 1 when there is none.
float ClearShare(const engine::Vector3& from, const engine::Vector3& to, const CameraFollow::Bodies& bodies) {
  engine::RaycastHit hit;
  if (!FirstHitPast(from, to, engine::Physics::kDefaultRaycastLayers, bodies, hit)) return 1;
  return hit.distance / glm::length(to - from);
}
}  // namespace

CameraFollow::Bodies CameraFollow::BodiesOfTarget() const {
  Bodies bodies;
  if (!target) return bodies;
  bodies.hitch = target->gameObject().GetComponent<CarHelper>();
  bodies.car = target->gameObject().GetComponent<engine::Rigidbody>();
  bodies.towed = bodies.hitch ? bodies.hitch->bad_Car_GO_Selected.get() : nullptr;
  return bodies;
}

float CameraFollow::Reach(const engine::Vector3& look, const engine::Vector3& dir, float length,
                          const Bodies& bodies) const {
  float share = 1;
  // The centre line and four lines round it as wide as the near plane's corners, so that
  // no corner of the picture passes into a wall the centre line misses.
  const engine::Vector3 side = glm::normalize(glm::cross(dir, engine::vec3::up));
  const engine::Vector3 over = glm::cross(side, dir);
  for (const engine::Vector3& offset :
       {engine::Vector3{0, 0, 0}, side * kNearHalf, -side * kNearHalf, over * kNearHalf, -over * kNearHalf})
    share = std::min(share, ClearShare(look + offset, look + offset + dir * length, bodies));
  return share >= 1 ? length : share * length - kClearance;
}

void CameraFollow::SnapToTarget() {
  placed_ = false;  // Follow stands at once on the car's heading when it is not yet placed
  Follow();
}

void CameraFollow::Follow() {
  if (!target) return;
  const float dt = engine::Time::deltaTime();
  const Bodies bodies = BodiesOfTarget();
  const float towWanted = bodies.towed ? 1.0f : 0.0f;
  towing_ += std::clamp(towWanted - towing_, -kTowEase * dt, kTowEase * dt);

  // The heading it trails along: the car's, followed closely going forward; backing up,
  // only slowly, so that the view does not swing round with a car that turns as it backs.
  engine::Vector3 ahead = target->forward();
  ahead.y = 0;
  const float carYaw = glm::length(ahead) > 1e-3f ? std::atan2(ahead.x, ahead.z) : yaw_;
  const float forwardSpeed =
      bodies.car && glm::length(ahead) > 1e-3f ? glm::dot(bodies.car->velocity(), glm::normalize(ahead)) : 0;
  if (!placed_) yaw_ = carYaw;
  const float rate = forwardSpeed < -kReversingSpeed ? kReverseFollow : std::max(followSpeed, 0.0f);
  float turn = carYaw - yaw_;
  turn = std::atan2(std::sin(turn), std::cos(turn));
  yaw_ += turn * std::clamp(dt * rate, 0.0f, 1.0f);
  const engine::Vector3 back{-std::sin(yaw_), 0, -std::cos(yaw_)};

  // On the line from a point over the car back and up at the trailing pitch; where the
  // scenery cuts that line short it comes in along it, and where even the least distance
  // is not clear it looks down more steeply, never past kMaxPitch.
  const float distance = std::max(Distance + towing_ * kTowDistance, kMinDistance);
  const float height = std::max(Height + towing_ * kTowHeight, kMinHeight);
  const engine::Vector3 look = target->position() + engine::vec3::up * kLookHeight;
  const float length = std::hypot(distance, height - kLookHeight);
  const float basePitch = std::atan2(height - kLookHeight, distance);
  auto along = [&](float pitch) { return back * std::cos(pitch) + engine::vec3::up * std::sin(pitch); };
  float pitch = basePitch, reach = Reach(look, along(pitch), length, bodies);
  for (float p = basePitch + kPitchStep; reach < kMinDistance && p <= kMaxPitch + 1e-4f; p += kPitchStep) {
    const float r = Reach(look, along(p), length, bodies);
    if (r > reach) {
      pitch = p;
      reach = r;
    }
  }
  reach = std::clamp(reach, kLeastReach, length);
  // In at once (it would be inside a wall otherwise), out again and down smoothly.
  if (!placed_ || reach < reach_) {
    reach_ = reach;
  } else {
    reach_ = std::min(reach, reach_ + kEaseOut * dt);
  }
  if (!placed_ || pitch > pitch_) {
    pitch_ = pitch;
  } else {
    pitch_ = std::max(pitch, pitch_ - kPitchEase * dt);
  }
  // Eased back down, the line may meet the scenery again: no farther than it is clear.
  reach_ = std::min(reach_, std::max(Reach(look, along(pitch_), length, bodies), kLeastReach));
  placed_ = true;
  transform().position(look + along(pitch_) * reach_);
  LookAt();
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
  if (temp_Selected_Mesh_Render) {
    if (const engine::Material* normal = MaterialFor(temp_Selected_Mesh_Render->tag(), false))
      temp_Selected_Mesh_Render->material = *normal;
    temp_Selected_Mesh_Render.reset();
  }
  engine::RaycastHit hit;
  if (!FirstHitPast(transform().position(), target->position(), Mask_Object_Fade, BodiesOfTarget(), hit)) return;
  temp_Selected_Mesh_Render =
      engine::Ref<engine::MeshRenderer>(hit.collider->gameObject().GetComponent<engine::MeshRenderer>());
  if (!temp_Selected_Mesh_Render) return;
  if (const engine::Material* faded = MaterialFor(hit.collider->tag(), true))
    temp_Selected_Mesh_Render->material = *faded;
}
