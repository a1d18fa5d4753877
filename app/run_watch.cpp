/*
 * Measures on each unpaused frame whether the gameplay camera can see the player's car and how a
 * towed car rides behind it. LateUpdate turns the answer of CarSeen into a running stretch of
 * hidden seconds, logs a long one when it ends, then lets WatchTow update the roll and overlap
 * figures. The geometry rests on turned boxes, made from colliders or, for the zone arrow, from
 * the drawn model. The totals stay in fields that CurrentResult in level_run.cpp reads.
 */
#include "app/run_watch.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "engine/core/active_registry.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "game/quest/system_quest.h"
#include "game/quest/zone.h"
#include "game/session/level_controller.h"
#include "game/session/manager_object_gameplay.h"
#include "game/vehicle/camera_follow.h"
#include "game/vehicle/car_helper.h"

namespace app {

namespace {

using engine::Vector3;

// Shorter stretches are not logged but still count towards hiddenLongest.
constexpr float kReported = 0.25f;  // seconds hidden worth a log line

// The absolute value keeps the half sizes positive when the object is mirrored by a negative
// scale.
Box WorldBox(const engine::BoxCollider& c) {
  const engine::Transform& t = c.transform();
  return {t.TransformPoint(c.center), t.rotation(), 0.5f * glm::abs(c.size * t.lossyScale())};
}

// The box round all of an object's box colliders (the player's car is two crossed boxes
// with rounded corners), taken about the first one's centre; none: no box.
std::optional<Box> OuterBox(const engine::GameObject& go) {
  std::optional<Box> out;
  for (const engine::BoxCollider* c : go.GetComponents<engine::BoxCollider>()) {
    const Box b = WorldBox(*c);
    // Boxes on one object share its rotation, so half sizes compare axis by axis: (1, 0.5, 2) and
    // (0.8, 0.5, 2.3) give (1, 0.5, 2.3).
    if (!out)
      out = b;
    else
      out->half = glm::max(out->half, b.half);
  }
  return out;
}

std::array<Vector3, 3> Axes(const Box& b) {
  return {b.rotation * engine::vec3::right, b.rotation * engine::vec3::up, b.rotation * engine::vec3::forward};
}

// Half the length of the box's shadow on the direction `along`, which must have length 1. A cube
// with half size 1, turned 45 degrees about the vertical, reaches 0.71 + 0.71 = 1.41 along a level
// world axis.
float Reach(const Box& b, const std::array<Vector3, 3>& axes, const Vector3& along) {
  return b.half.x * std::abs(glm::dot(axes[0], along)) + b.half.y * std::abs(glm::dot(axes[1], along)) +
         b.half.z * std::abs(glm::dot(axes[2], along));
}

// The box round a mesh renderer's model parts (or its one primitive), in its object's
// space; each part's largest edge stands for all three, as parts may be turned.
Box ModelBox(const engine::MeshRenderer& r) {
  Vector3 lo{0, 0, 0}, hi{0, 0, 0};
  bool any = false;
  auto add = [&](const Vector3& at, const Vector3& size) {
    const float e = 0.5f * std::max({std::abs(size.x), std::abs(size.y), std::abs(size.z)});
    // The first part sets the bounds instead of widening the zeros they start with, which would
    // pull the object's origin into the box.
    lo = any ? glm::min(lo, at - e) : at - e;
    hi = any ? glm::max(hi, at + e) : at + e;
    any = true;
  };
  for (const engine::ModelPart& p : r.model.parts) add(p.position, p.size);
  if (!any) add({0, 0, 0}, r.size);
  const engine::Transform& t = r.transform();
  return {t.TransformPoint(0.5f * (lo + hi)), t.rotation(), 0.5f * (hi - lo) * glm::abs(t.lossyScale())};
}

// The zone arrow now shown over the current quest's zone, if any.
const engine::MeshRenderer* ShownArrow() {
  const SystemQuest* quests = engine::FindObjectOfType<SystemQuest>();
  const LevelController* layout = engine::FindObjectOfType<LevelController>();
  if (!quests || !layout) return nullptr;
  const int i = quests->index_Quest;
  // The index and the list belong to different objects, so it is checked before use; a negative
  // one would turn into a huge subscript in the cast below.
  if (i < 0 || i >= static_cast<int>(layout->List_Zone_In_City.size())) return nullptr;
  const Zone* zone = layout->List_Zone_In_City[static_cast<std::size_t>(i)].get();
  if (!zone || !zone->arrowObj || !zone->arrowObj->activeInHierarchy()) return nullptr;
  return zone->arrowObj->GetComponent<engine::MeshRenderer>();
}

}  // namespace

// Separating axis test: two boxes are apart exactly when their shadows are apart on one of 15
// directions, the three axes of each box and the nine cross products between them. `slack` is how
// deep they may touch and still count as apart: with reaches of 1 and 1 and a slack of 0.1,
// centres 1.95 apart do not overlap.
bool Overlap(const Box& a, const Box& b, float slack) {
  const std::array<Vector3, 3> A = Axes(a), B = Axes(b);
  const Vector3 d = b.centre - a.centre;
  auto separates = [&](Vector3 axis) {
    const float n = glm::length(axis);
    // Parallel edges have a cross product near zero, which gives no direction to test; the boxes'
    // own axes cover that case.
    if (n < 1e-5f) return false;
    axis /= n;
    return std::abs(glm::dot(d, axis)) > Reach(a, A, axis) + Reach(b, B, axis) - slack;
  };
  for (int i = 0; i < 3; ++i)
    if (separates(A[i]) || separates(B[i])) return false;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (separates(glm::cross(A[i], B[j]))) return false;
  return true;
}

// How far along `dir` the ray enters the box: 0 when it starts inside, -1 when it misses. In the
// box's own space each axis gives a span of distances, and the ray is inside where all three spans
// meet. From 5 in front of a box with half size 1, the span is 4 to 6 and the result 4. It is a
// true distance only when `dir` has length 1.
float RayEnters(const Box& box, const Vector3& from, const Vector3& dir) {
  const engine::Quaternion back = glm::inverse(box.rotation);
  const Vector3 o = back * (from - box.centre), d = back * dir;
  float enter = -1e30f, leave = 1e30f;
  for (int k = 0; k < 3; ++k) {
    if (std::abs(d[k]) < 1e-8f) {
      // A ray parallel to these two faces never crosses them, so it can hit only if it starts
      // between them; dividing by d[k] would be useless here.
      if (std::abs(o[k]) > box.half[k]) return -1;
      continue;
    }
    float t0 = (-box.half[k] - o[k]) / d[k], t1 = (box.half[k] - o[k]) / d[k];
    if (t0 > t1) std::swap(t0, t1);
    enter = std::max(enter, t0);
    leave = std::min(leave, t1);
  }
  // Either the spans do not meet, or the whole box lies behind the start.
  if (enter > leave || leave < 0) return -1;
  return std::max(enter, 0.0f);
}

// Tries the centre of the car's box and its four upper corners; one visible point is enough. With
// no camera, car or collider it answers true, so that a missing object does not count as a hidden
// car.
bool RunWatch::CarSeen() {
  const CameraFollow* follow = engine::FindObjectOfType<CameraFollow>();
  engine::Transform* car = ManagerObjectGameplay::Get_Transform_Car();
  if (!follow || !car) return true;  // nothing to watch
  const std::optional<Box> shape = OuterBox(car->gameObject());
  if (!shape) return true;
  const engine::Camera* camera = follow->gameObject().GetComponent<engine::Camera>();
  const float fov = camera ? camera->fieldOfView : 60;
  // Headless there is no window: the game's 16:9.
  const float aspect = camera && camera->aspect() != 1.0f ? camera->aspect() : 16.0f / 9.0f;
  // The field of view is the vertical one: 60 degrees gives tanV 0.577 and, at 16:9, tanH 1.026.
  const float tanV = std::tan(glm::radians(fov) / 2), tanH = tanV * aspect;
  const float nearPlane = camera ? camera->nearClipPlane : 0.3f;

  const engine::Rigidbody* own = car->gameObject().GetComponent<engine::Rigidbody>();
  const CarHelper* hitch = car->gameObject().GetComponent<CarHelper>();
  const engine::Rigidbody* towed = hitch ? hitch->bad_Car_GO_Selected.get() : nullptr;
  const engine::MeshRenderer* arrow = ShownArrow();
  const Box arrowBox = arrow ? ModelBox(*arrow) : Box{};

  const engine::Transform& eye = follow->transform();
  const Vector3 from = eye.position();
  const Box body = *shape;
  const std::array<Vector3, 3> axes = Axes(body);
  const Vector3 top = body.centre + axes[1] * body.half.y;
  const Vector3 points[5] = {body.centre, top + axes[0] * body.half.x + axes[2] * body.half.z,
                             top - axes[0] * body.half.x + axes[2] * body.half.z,
                             top + axes[0] * body.half.x - axes[2] * body.half.z,
                             top - axes[0] * body.half.x - axes[2] * body.half.z};
  why_ = "outside the view";
  for (const Vector3& p : points) {
    const Vector3 local = glm::inverse(eye.rotation()) * (p - from);
    // In the camera's space z is the depth, and the view widens with it: at depth 10 and 60
    // degrees, a point may lie up to 5.77 above or below the middle.
    if (local.z < nearPlane || std::abs(local.x) > local.z * tanH || std::abs(local.y) > local.z * tanV) continue;
    why_ = "behind the zone arrow";
    const float reach = glm::length(p - from);
    const Vector3 dir = (p - from) / reach;
    // The physics ray below meets only colliders, so the arrow is tested by its drawn box. An
    // arrow beyond the point hides nothing.
    if (arrow) {
      const float at = RayEnters(arrowBox, from, dir);
      if (at >= 0 && at < reach) continue;
    }
    engine::RaycastHit hit;
    // The ray stops just short of the point, so a surface right at the point does not block it.
    if (!engine::Physics::Raycast(from, dir, hit, reach - 0.01f)) return true;
    // The car itself and the car it tows do not count as cover. The null check matters: with
    // nothing in tow `towed` is null, and a wall without a rigidbody would otherwise match it.
    if (hit.rigidbody && (hit.rigidbody == own || hit.rigidbody == towed)) return true;
    why_ = "behind " + hit.collider->gameObject().name();
  }
  return false;
}

void RunWatch::WatchTow() {
  engine::Transform* car = ManagerObjectGameplay::Get_Transform_Car();
  const CarHelper* hitch = car ? car->gameObject().GetComponent<CarHelper>() : nullptr;
  const engine::Rigidbody* towed = hitch ? hitch->bad_Car_GO_Selected.get() : nullptr;
  if (!towed) return;
  const engine::Transform& t = towed->transform();
  // The height of the unit right vector is the sine of the roll: 0.5 means 30 degrees, to either
  // side. The clamp keeps a rounding error just above 1 from making asin return NaN.
  const float roll = glm::degrees(std::asin(std::clamp(std::abs(t.right().y), 0.0f, 1.0f)));
  towMaxRoll = std::max(towMaxRoll, roll);
  const auto* theirs = towed->gameObject().GetComponent<engine::BoxCollider>();
  if (!theirs) return;
  for (const engine::BoxCollider* mine : car->gameObject().GetComponents<engine::BoxCollider>())
    if (Overlap(WorldBox(*mine), WorldBox(*theirs))) {
      ++towOverlapFrames;
      // One overlapping box is enough: going on could count the same frame twice, as the player's
      // car has more than one.
      return;
    }
}

void RunWatch::LateUpdate() {
  const float dt = engine::Time::deltaTime();
  if (dt <= 0) return;  // paused
  const bool seen = CarSeen();
  // hiddenNow_ still holds the stretch that has just ended, because it is set back to 0 only
  // further down.
  if (seen && hiddenNow_ > kReported) {
    const engine::Transform* car = ManagerObjectGameplay::Get_Transform_Car();
    const Vector3 at = car ? car->position() : Vector3{};
    engine::Log::Info("Run watch: the car was hidden for " + std::to_string(hiddenNow_) + " s at (" +
                      std::to_string(at.x) + ", " + std::to_string(at.z) + "), " + why_);
  }
  hiddenNow_ = seen ? 0 : hiddenNow_ + dt;
  // Updated while the car is still hidden, so a stretch that lasts until the run ends counts too.
  hiddenLongest = std::max(hiddenLongest, hiddenNow_);
  WatchTow();
}

}  // namespace app
