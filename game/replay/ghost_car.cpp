/*
 * Builds a drawable copy of the car and moves it along a recorded track. Create copies the
 * renderers under a new root, hands over the track and sets the first pose; LateUpdate then
 * advances the ghost's own clock while the mission runs, asks PoseAt for the pose at that time and
 * switches the object off some time after the track's end. Create refuses an empty track, and
 * LateUpdate relies on that when it works out the end.
 */
#include "game/replay/ghost_car.h"

#include <algorithm>
#include <cmath>

#include "engine/core/active_registry.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/settings.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/mesh_renderer.h"
#include "game/session/gameplay_controller.h"

namespace {
// The value is never read: the initializer is there to declare the setting at start-up, before
// Enabled asks for it.
[[maybe_unused]] const bool ghostDeclared = engine::Settings::Declare(
    GhostCar::kSetting, "true", "Show a translucent car driving the level's best run when it is played again",
    engine::Settings::Type::Bool);

const engine::Material kGhostLook{{0.55f, 0.85f, 1.0f, 0.55f}, false, true};
}  // namespace

bool GhostCar::Enabled() {
  try {
    return engine::Settings::GetBool(kSetting);
  } catch (const engine::SettingsError&) {
    return true;  // a bad value is refused when the settings load
  }
}

GhostCar* GhostCar::Create(const engine::GameObject& car, std::vector<replay::Pose> track) {
  if (track.empty()) return nullptr;
  const std::vector<engine::MeshRenderer*> looks = car.GetComponentsInChildren<engine::MeshRenderer>();
  if (looks.empty()) return nullptr;
  engine::GameObject& root = engine::GameObject::Create("Ghost_Car");
  const engine::Transform& carPose = car.transform();
  // Undoes the car's world rotation, so each part's rotation is kept relative to the car: a part
  // facing 90 degrees on a car facing 90 degrees gets 0.
  const engine::Quaternion toCar = glm::inverse(carPose.rotation());
  const engine::Vector3 carScale = carPose.lossyScale();
  for (const engine::MeshRenderer* look : looks) {
    const engine::Transform& t = look->transform();
    engine::GameObject& part = engine::GameObject::Create(look->gameObject().name());
    part.layer(look->gameObject().layer());
    part.transform().SetParent(&root.transform(), false);
    part.transform().localPosition(carPose.InverseTransformPoint(t.position()));
    part.transform().localRotation(toCar * t.rotation());
    part.transform().localScale(t.lossyScale() / carScale);
    auto& r = part.AddComponent<engine::MeshRenderer>();
    r.mesh = look->mesh;
    r.size = look->size;
    r.model = look->model;
    r.material = kGhostLook;
  }
  auto& ghost = root.AddComponent<GhostCar>();
  ghost.Track = std::move(track);
  // Placed at once, so that the ghost is not seen at the origin before its first LateUpdate.
  const replay::Pose first = ghost.PoseAt(0);
  root.transform().SetPositionAndRotation({first.x, first.y, first.z}, engine::FromEuler({0, first.heading, 0}));
  return &ghost;
}

replay::Pose GhostCar::PoseAt(float seconds) const {
  if (Track.empty()) return {};
  // Poses lie kTrackStep apart: 0.5 s / 0.2 gives 2.5, so the result is halfway between poses 2
  // and 3.
  const float at = std::max(0.0f, seconds) / replay::kTrackStep;
  const auto i = static_cast<std::size_t>(at);
  if (i + 1 >= Track.size()) return Track.back();
  const replay::Pose& a = Track[i];
  const replay::Pose& b = Track[i + 1];
  const float f = at - static_cast<float>(i);
  // The heading turns the short way round: from 350 to 10 degrees it passes 360, not 180.
  return {a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.z + (b.z - a.z) * f,
          a.heading + engine::DeltaAngle(a.heading, b.heading) * f};
}

void GhostCar::LateUpdate() {
  // The level's own clock, as the run was kept: it runs from the mission's start.
  const GamePlayController* controller = engine::FindObjectOfType<GamePlayController>();
  // The first frame of it is the run's pose at 0 s, as it was kept.
  if (controller && controller->IS_START_UPDATE_GAME) {
    // The first running frame adds no time, just as the recorder takes its first pose at 0 s;
    // otherwise the ghost would run a frame ahead.
    if (started_) seconds_ += engine::Time::deltaTime();
    started_ = true;
  }
  const float end = static_cast<float>(Track.size() - 1) * replay::kTrackStep;
  // A track of 301 poses ends at 60 s, so the ghost is switched off once its clock passes 62 s.
  if (seconds_ > end + kLinger) {
    gameObject().SetActive(false);
    return;
  }
  const replay::Pose p = PoseAt(seconds_);
  transform().SetPositionAndRotation({p.x, p.y, p.z}, engine::FromEuler({0, p.heading, 0}));
}
