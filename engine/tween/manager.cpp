// The running tweens and the frame system that advances them.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/tween/core.h"

namespace engine::tween {
namespace detail {
namespace {

struct Manager {
  // Tweens that run by themselves. Those killed, finished or put into a sequence are
  // dropped after each frame's pass; the pass never shrinks the list while it runs.
  std::vector<std::shared_ptr<Core>> running;
  bool updating = false;
  bool killedDuringPass = false;  // by KillAll or Clear from a callback

  void Update() {
    updating = true;
    const double scaled = Time::deltaTime(), unscaled = Time::unscaledDeltaTime();
    const std::int64_t frame = Time::frameCount();
    // Tweens created during this pass start next frame.
    const std::size_t n = running.size();
    std::size_t gone = 0;
    for (std::size_t i = 0; i < n; ++i) {
      Prefetch(i, n);
      Core* c = running[i].get();
      if (!c->killed && !c->nested && !c->paused && c->createdFrame != frame)
        c->Advance(c->ignoreTimeScale ? unscaled : scaled);
      if (c->killed || c->nested) ++gone;
    }
    updating = false;
    // Also drops what callbacks killed behind the pass; the next pass counts the rest.
    if (gone > 0 || killedDuringPass) Compact();
    killedDuringPass = false;
  }

  // The objects that tweens move lie scattered; fetching ahead hides the wait for
  // memory: first the target's handle, some tweens later the target itself.
  void Prefetch(std::size_t i, std::size_t n) const {
    if (i + 16 < n)
      if (const auto& h = running[i + 16]->target) __builtin_prefetch(h.get());
    if (i + 8 < n)
      if (const auto& h = running[i + 8]->target) __builtin_prefetch(h->object);
  }

  void Compact() {
    std::erase_if(running, [](const std::shared_ptr<Core>& c) { return c->killed || c->nested; });
  }

  // Kills the matching tweens; callbacks of Kill(true) may add or kill others.
  template <class Match> int KillWhere(Match match, bool complete) {
    int killed = 0;
    for (std::size_t i = 0; i < running.size(); ++i) {
      Core* c = running[i].get();
      if (c->killed || c->nested || !match(*c)) continue;
      ++killed;
      if (complete) {
        c->Complete();
      } else {
        c->KillTree();
      }
    }
    if (updating) {
      killedDuringPass = true;
    } else {
      Compact();
    }
    return killed;
  }

  void Clear() {
    for (auto& c : running) c->KillTree();
    if (updating) {
      killedDuringPass = true;
    } else {
      running.clear();
    }
  }
};

Manager& manager() {
  static Manager m;
  return m;
}

bool RegisterSystems() {
  if (!Runtime::HasSystem("tween")) {
    Runtime::AddSystem(Stage::Update, "tween", [] { manager().Update(); });
    Runtime::OnReset([] { manager().Clear(); });
    // What touches the objects of an unloaded scene goes with them.
    SceneManager::OnSceneUnloaded(
        [](Scene& scene) { manager().KillWhere([&](const Core& c) { return c.TouchesScene(scene); }, false); });
  }
  return true;
}
// Once, before the first frame: systems and resets persist across Runtime::Reset.
[[maybe_unused]] const bool managerRegistered = RegisterSystems();

bool Usable(const Core* c) { return c && !c->killed; }

// Settings that shape the timeline are fixed once the tween plays or joins a sequence.
bool Shapeable(Core* c, const char* what) {
  if (!Usable(c)) return false;
  if (c->started || c->nested) {
    Log::Warning(std::string("tween: ") + what + " on a " + c->kind + " that is " +
                 (c->nested ? "inside a sequence" : "already playing") + " is ignored");
    return false;
  }
  return true;
}

// A tween inside a sequence is played by the sequence only.
bool Controllable(Core* c, const char* what) {
  if (!Usable(c)) return false;
  if (c->nested) {
    Log::Warning(std::string("tween: ") + what + " on a " + c->kind +
                 " inside a sequence is ignored; control the sequence");
    return false;
  }
  return true;
}

}  // namespace

void Register(const std::shared_ptr<Core>& core) {
  core->createdFrame = Time::frameCount();
  manager().running.push_back(core);
}

void SetEase(Core* c, Ease ease) {
  if (Usable(c)) c->ease = ease;
}

void SetLoops(Core* c, int loops, LoopType type) {
  if (!Shapeable(c, "SetLoops")) return;
  c->loops = loops < 0 ? -1 : std::max(loops, 1);
  c->loopType = type;
}

void SetDelay(Core* c, float seconds) {
  if (!Shapeable(c, "SetDelay")) return;
  if (!std::isfinite(seconds) || seconds < 0) {
    Log::Warning("tween: SetDelay was given " + std::to_string(seconds) + " s; it must be 0 or more, 0 is used");
    seconds = 0;
  }
  c->delay = seconds;
}

void SetUpdate(Core* c, bool ignoreTimeScale) {
  if (Controllable(c, "SetUpdate")) c->ignoreTimeScale = ignoreTimeScale;
}

void SetOwner(Core* c, Object& owner) {
  if (Usable(c)) c->owner = owner.handle();
}

void OnComplete(Core* c, std::function<void()> fn) {
  if (Usable(c)) c->MutableCallbacks().complete = std::move(fn);
}
void OnUpdate(Core* c, std::function<void()> fn) {
  if (Usable(c)) c->MutableCallbacks().update = std::move(fn);
}
void OnStepComplete(Core* c, std::function<void()> fn) {
  if (Usable(c)) c->MutableCallbacks().stepComplete = std::move(fn);
}

void Kill(Core* c, bool complete) {
  if (!Controllable(c, "Kill")) return;
  if (complete) {
    c->Complete();
  } else {
    c->KillTree();
  }
}

void Pause(Core* c, bool paused) {
  if (Controllable(c, paused ? "Pause" : "Play")) c->paused = paused;
}

bool IsActive(const Core* c) { return Usable(c); }
bool IsPlaying(const Core* c) { return Usable(c) && !c->paused; }
bool IsComplete(const Core* c) { return c && c->complete; }
float Duration(const Core* c) { return c ? static_cast<float>(c->duration) : 0.0f; }

}  // namespace detail

int KillAll(Object& target, bool complete) {
  return detail::manager().KillWhere([&](const detail::Core& c) { return c.Touches(target); }, complete);
}

void Clear() { detail::manager().Clear(); }

std::size_t ActiveCount() {
  const auto& r = detail::manager().running;
  return static_cast<std::size_t>(
      std::count_if(r.begin(), r.end(), [](const auto& c) { return !c->killed && !c->nested; }));
}

}  // namespace engine::tween
