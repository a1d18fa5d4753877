/*
 * Plays one tween along its clock. Advance adds frame time and takes off the delay, Goto turns the
 * position into a pass and a time within it, and RenderPass hands the eased progress to the
 * subclass's Render. A sequence plays its tweens through Goto and Rewind instead. Callbacks may
 * kill the tween at any point, so `killed` is looked at again after each one.
 */
#include "engine/tween/core.h"

#include <cmath>
#include <limits>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace engine::tween::detail {

// Zero duration is tested first, so an instant tween takes no time even when it loops forever.
// Otherwise 2 s with 3 loops gives 6.
double Core::FullDuration() const {
  if (duration <= 0) return 0;
  if (loops < 0) return std::numeric_limits<double>::infinity();
  return duration * loops;
}

// For example, 3 incremental passes leave 3 changes behind, 3 yoyo passes leave 1 and 4 yoyo
// passes leave 0, being back at the start.
std::int64_t Core::NetPasses() const {
  const std::int64_t n = loops < 0 ? 1 : loops;
  switch (loopType) {
    case LoopType::Incremental: return n;
    case LoopType::Yoyo: return n % 2;
    case LoopType::Restart: return 1;
  }
  return 1;
}

bool Core::OwnerAlive() const {
  // The nearest owner up the chain of sequences decides.
  for (const Core* c = this; c; c = c->parent)
    if (c->owner) return c->owner->object != nullptr;
  return true;
}

// A dead owner only silences the callback: the result still says whether the tween lives on.
bool Core::Call(const std::function<void()>& fn) {
  if (fn && OwnerAlive()) {
    const std::function<void()> running = fn;  // the callback may replace itself
    running();
  }
  return !killed;
}

// With a target, only the target decides; the owner counts only for tweens that have none.
bool Core::Alive() const {
  if (target) return target->object != nullptr;
  return !owner || owner->object;
}

namespace {

GameObject* CarrierOf(const Object* o) {
  if (auto* go = dynamic_cast<const GameObject*>(o)) return const_cast<GameObject*>(go);
  if (auto* c = dynamic_cast<const Component*>(o)) return &c->gameObject();
  return nullptr;
}

bool Refers(const std::shared_ptr<ObjectHandle>& h, const Object& object) {
  if (!h || !h->object) return false;
  if (h->object == &object) return true;
  // A game object stands for its components.
  return dynamic_cast<const GameObject*>(&object) && CarrierOf(h->object) == &object;
}

bool InScene(const std::shared_ptr<ObjectHandle>& h, const Scene& scene) {
  if (!h || !h->object) return false;
  GameObject* go = CarrierOf(h->object);
  return go && go->scene() == &scene;
}

}  // namespace

bool Core::Touches(const Object& object) const { return Refers(target, object) || Refers(owner, object); }

bool Core::TouchesScene(const Scene& scene) const { return InScene(target, scene) || InScene(owner, scene); }

void Core::Advance(double dt) {
  if (!Alive()) {
    KillTree();
    return;
  }
  // A tween that has not started goes on even with dt 0, so that its first values are read and
  // shown.
  if (started && dt <= 0) return;
  elapsed += dt;
  if (elapsed < delay) return;
  Goto(elapsed - delay, 0);
}

// Yoyo plays odd passes backwards: at 0.5 s of a 2 s pass, t is 0.75. The increment adds this
// tween's own incremental passes to those of enclosing loops: p = 2, outer = 1 and 3 net passes
// give 5.
void Core::RenderPass(std::int64_t p, double local, std::int64_t outer) {
  const bool reversed = loopType == LoopType::Yoyo && p % 2 == 1;
  float t;
  if (duration > 0) {
    t = static_cast<float>((reversed ? duration - local : local) / duration);
  } else {
    t = reversed ? 0.0f : 1.0f;
  }
  Render(Evaluate(ease, t), (loopType == LoopType::Incremental ? p : 0) + outer * NetPasses());
}

void Core::Goto(double pos, std::int64_t outer) {
  if (killed) return;
  if (target && !target->object) {  // inside a sequence: its target went away
    KillTree();
    return;
  }
  if (!started) {
    if (!Startup()) {
      KillTree();
      return;
    }
    started = true;
  }
  atStart = false;
  lastOuter = outer;
  const std::int64_t total = loops < 0 ? 0 : loops;  // 0: forever
  std::int64_t newPass;
  double local;
  bool atEnd = false;
  if (duration <= 0) {  // an instant tween ends at once, whatever its loops
    atEnd = true;
    newPass = total > 0 ? total - 1 : 0;
    local = 0;
    pos = 0;
  } else if (total > 0 && pos >= duration * static_cast<double>(total)) {
    atEnd = true;
    newPass = total - 1;
    local = duration;
    pos = duration * static_cast<double>(total);
  } else {
    // With 2 s passes, 5 s is pass 2 at 1 s. Exactly 2 s is already pass 1 at 0 s; the loop below
    // still shows the end of pass 0.
    newPass = static_cast<std::int64_t>(std::floor(pos / duration));
    local = pos - duration * static_cast<double>(newPass);
  }
  position = pos;
  if (newPass < pass) pass = newPass;  // played backwards by its sequence
  while (pass < newPass) {
    // Finish each pass on the way so that its end and its callbacks are seen.
    RenderPass(pass, duration, outer);
    if (killed || !Fire(&Callbacks::stepComplete)) return;
    ++pass;
    BeginPass();
    if (killed) return;
  }
  RenderPass(pass, local, outer);
  if (killed || !Fire(&Callbacks::update)) return;
  if (!atEnd) {
    complete = false;
    return;
  }
  // A sequence may show the end repeatedly; the end callbacks run once until the tween is moved
  // back.
  if (complete) return;
  complete = true;
  if (!Fire(&Callbacks::stepComplete) || !Fire(&Callbacks::complete)) return;
  // A nested tween stays alive, as its sequence may play it again.
  if (!nested) KillTree();
}

void Core::Rewind(std::int64_t outer) {
  if (killed || !started || atStart) return;
  pass = 0;
  position = 0;
  complete = false;
  lastOuter = outer;
  RenderPass(0, 0, outer);
  atStart = true;
}

void Core::Complete() {
  if (killed) return;
  if (loops < 0) {
    // Forever: this pass becomes the last one.
    const double before = started ? position : 0;
    // Goto needs a finite end: at 5 s with 2 s passes, loops becomes 3 and the tween ends at 6 s.
    loops = duration > 0 ? static_cast<int>(std::floor(before / duration)) + 1 : 1;
  }
  Goto(FullDuration(), 0);
  KillTree();
}

double CheckedDuration(const char* kind, float seconds) {
  if (std::isfinite(seconds) && seconds >= 0) return seconds;
  Log::Warning(std::string("tween: ") + kind + " was given a duration of " + std::to_string(seconds) +
               " s; it must be 0 or more, 0 is used");
  return 0;
}

}  // namespace engine::tween::detail
