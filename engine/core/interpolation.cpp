/*
 * Smooths drawing between fixed steps by keeping the last two recorded poses of each tracked
 * transform and blending them. Record shifts the poses when the step count has changed; Drawn,
 * Mover and anyMoving then ask WorkOut for the blend, which is computed once per frame and cached.
 * The simulated transforms are never written: callers receive a pose or a correction matrix
 * instead.
 */
#include "engine/core/interpolation.h"

#include <algorithm>
#include <unordered_map>

#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace engine {
namespace {

struct TrackedPose {
  int count = 0;  // Track calls not yet undone
  bool recorded = false;
  // They can lie more than one step apart when several fixed steps ran between two recordings.
  std::int64_t oldStep = 0, newStep = 0;  // the fixed step counts of the two poses
  Pose old, now;
  // This frame's drawing, worked out once.
  std::int64_t frame = -1;
  bool moving = false;
  Pose drawn;
  Matrix4 correction{1};
};

struct TrackState {
  std::unordered_map<const Transform*, TrackedPose> entries;
  bool enabled = true;
  // Setting this or an entry's own frame to -1 forces a fresh calculation.
  std::int64_t frame = -1;  // the frame anyMoving was worked out for
  bool anyMoving = false;
};

TrackState& tracking() {
  static TrackState s;
  return s;
}

Pose WorldPose(const Transform& t) { return {t.position(), t.rotation()}; }

bool SamePose(const Pose& a, const Pose& b) { return a.position == b.position && a.rotation == b.rotation; }

Matrix4 PoseMatrix(const Pose& p) { return glm::translate(Matrix4(1), p.position) * glm::mat4_cast(p.rotation); }

// The drawn pose of one entry for this frame.
void WorkOut(const Transform& t, TrackedPose& e) {
  const std::int64_t frame = Time::frameCount();
  if (e.frame == frame) return;
  e.frame = frame;
  e.moving = false;
  const Pose here = WorldPose(t);
  e.drawn = here;
  e.correction = Matrix4(1);
  const TrackState& s = tracking();
  // In these cases the transform is drawn where it stands, with the identity correction set above.
  if (!s.enabled || !e.recorded || e.newStep <= e.oldStep || Time::inFixedStep()) return;
  if (!SamePose(here, e.now) || SamePose(e.old, e.now)) return;  // moved since by other code, or still
  const double steps = static_cast<double>(e.newStep - e.oldStep);
  // The allowed distance grows with the steps covered, so two steps may span twice kJump before
  // the move counts as a jump and is not blended.
  if (glm::distance(e.old.position, e.now.position) > Interpolation::kJump * steps) return;
  // The frame's time, one step behind the simulation, in steps.
  const double at = static_cast<double>(Time::fixedStepCount() - 1) + Time::fixedStepFraction();
  // With poses from steps 9 and 10, a step count of 10 and a fraction of 0.25, `at` is 9.25 and f
  // is 0.25: a quarter of the way from old to now.
  const float f = static_cast<float>(std::clamp((at - static_cast<double>(e.oldStep)) / steps, 0.0, 1.0));
  if (f >= 1) return;
  e.drawn.position = glm::mix(e.old.position, e.now.position, f);
  e.drawn.rotation = glm::slerp(e.old.rotation, e.now.rotation, f);
  e.moving = true;
  // Undoes the current pose and applies the drawn one in world space, so it can be multiplied in
  // front of the world matrix of this transform or of a descendant.
  e.correction = PoseMatrix(e.drawn) * glm::inverse(PoseMatrix(here));
}

[[maybe_unused]] const bool kPosesRecorded = [] {
  Runtime::AddSystem(Stage::PreUpdate, "interpolation.record", [] { Interpolation::Record(); });
  Runtime::OnReset([] {
    TrackState& s = tracking();
    // The entries go, but `enabled` keeps its value across a reset.
    s.entries.clear();
    s.frame = -1;
    s.anyMoving = false;
  });
  return true;
}();

}  // namespace

// The key is a bare address that Record and anyMoving dereference, so each Track must be undone
// before the transform is destroyed.
void Interpolation::Track(const Transform& t) { ++tracking().entries[&t].count; }

void Interpolation::Untrack(const Transform& t) {
  auto& entries = tracking().entries;
  const auto it = entries.find(&t);
  if (it != entries.end() && --it->second.count <= 0) entries.erase(it);
}

bool Interpolation::tracked(const Transform& t) { return tracking().entries.count(&t) > 0; }

bool Interpolation::enabled() { return tracking().enabled; }
void Interpolation::enabled(bool on) {
  TrackState& s = tracking();
  s.enabled = on;
  // Dropping the cached results makes the switch take effect within the current frame.
  s.frame = -1;
  for (auto& [t, e] : s.entries) e.frame = -1;
}

void Interpolation::Record() {
  const std::int64_t step = Time::fixedStepCount();
  for (auto& [t, e] : tracking().entries) {
    // In a frame without a new fixed step both poses stay, and only the fraction moves the blend
    // on.
    if (e.recorded && e.newStep == step) continue;
    const Pose here = WorldPose(*t);
    if (!e.recorded) {
      // The first recording fills both poses with the same step, so WorkOut does not blend until a
      // later step is recorded.
      e.old = e.now = here;
      e.oldStep = e.newStep = step;
      e.recorded = true;
      continue;
    }
    e.old = e.now;
    e.oldStep = e.newStep;
    e.now = here;
    e.newStep = step;
    e.frame = -1;
  }
  tracking().frame = -1;
}

Pose Interpolation::Drawn(const Transform& t) {
  auto& entries = tracking().entries;
  const auto it = entries.find(&t);
  if (it == entries.end()) return WorldPose(t);
  WorkOut(t, it->second);
  return it->second.drawn;
}

const Transform* Interpolation::Mover(const Transform& t, Matrix4& correction) {
  auto& entries = tracking().entries;
  for (const Transform* p = &t; p; p = p->parent()) {
    const auto it = entries.find(p);
    if (it == entries.end()) continue;
    WorkOut(*p, it->second);
    // The nearest tracked ancestor decides: if it is at rest the search ends, even if one higher
    // up is moving, and `correction` is left untouched.
    if (!it->second.moving) return nullptr;
    correction = it->second.correction;
    return p;
  }
  return nullptr;
}

bool Interpolation::anyMoving() {
  TrackState& s = tracking();
  if (s.frame == Time::frameCount()) return s.anyMoving;
  s.frame = Time::frameCount();
  s.anyMoving = false;
  for (auto& [t, e] : s.entries) {
    // Every entry is worked out, with no early exit, so later Drawn and Mover calls this frame
    // find their results ready.
    WorkOut(*t, e);
    s.anyMoving = s.anyMoving || e.moving;
  }
  return s.anyMoving;
}

}  // namespace engine
