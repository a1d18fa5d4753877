// The inside of a tween: its settings, its clock and how it plays its passes. Shared by
// the files of this module; game code uses the handles of tween.h.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/tween/tween.h"

namespace engine::tween::detail {

struct Core {
  virtual ~Core() = default;

  // What every frame reads comes first, to keep each tween to few cache lines.
  bool killed = false;
  bool paused = false;
  bool nested = false;    // inside a sequence, which plays it
  bool started = false;   // start values read
  bool atStart = true;    // nothing played since the start (or since a rewind)
  bool complete = false;  // at the end of its last pass
  bool ignoreTimeScale = false;
  LoopType loopType = LoopType::Restart;
  Ease ease = kDefaultEase;
  int loops = 1;  // < 0: forever
  float delay = 0;
  std::int64_t createdFrame = 0;
  double duration = 0;  // seconds of one pass
  double elapsed = 0;   // a running tween's clock, delay included
  double position = 0;  // seconds into its passes, delay excluded
  std::int64_t pass = 0;
  std::int64_t lastOuter = 0;            // `outer` of the last Goto
  std::shared_ptr<ObjectHandle> target;  // what the tween changes; empty for none
  std::shared_ptr<ObjectHandle> owner;   // whose callbacks these are; empty for none
  struct Callbacks {
    std::function<void()> update, stepComplete, complete;
  };
  std::unique_ptr<Callbacks> callbacks;  // made when the first one is set
  const Core* parent = nullptr;          // the sequence playing it, while that exists
  const char* kind = "tween";            // names the tween in warnings

  // One frame of a tween that runs by itself.
  void Advance(double dt);
  // Plays to `pos` seconds into its passes; `outer` counts the passes of enclosing
  // incremental loops. Runs the callbacks passed on the way.
  void Goto(double pos, std::int64_t outer);
  // Back to the start without callbacks (a restarting or reversing sequence), moved on
  // by `outer` passes of enclosing incremental loops.
  virtual void Rewind(std::int64_t outer);
  // Jumps to the end and runs what the end runs (Kill(true)).
  void Complete();
  virtual void KillTree() { killed = true; }

  double FullDuration() const;
  // Passes' worth of change one full play leaves behind (incremental loops outside).
  std::int64_t NetPasses() const;
  bool OwnerAlive() const;
  bool TargetAlive() const { return !target || target->object; }
  // Runs `fn` if the owner allows; false when the tween was killed meanwhile.
  bool Call(const std::function<void()>& fn);
  bool Fire(std::function<void()> Callbacks::*which) { return callbacks ? Call((*callbacks).*which) : !killed; }
  Callbacks& MutableCallbacks() {
    if (!callbacks) callbacks = std::make_unique<Callbacks>();
    return *callbacks;
  }

  // Whether the tween can still do anything; a dead one is killed.
  virtual bool Alive() const;
  // Targets of the tween or of what it contains.
  virtual bool HasTargets() const { return target != nullptr; }
  virtual bool AnyTargetAlive() const { return target && target->object; }
  // The targets HasTargets and AnyTargetAlive look at, flattened.
  virtual void CollectTargets(std::vector<const ObjectHandle*>& out) const {
    if (target) out.push_back(target.get());
  }
  // Whether `object` is the target or owner, or a game object carrying either.
  virtual bool Touches(const Object& object) const;
  virtual bool TouchesScene(const Scene& scene) const;

 protected:
  // Reads the start values; false when the target is gone.
  virtual bool Startup() = 0;
  // Shows eased progress `t` of a pass, moved on by `increment` whole changes.
  virtual void Render(float t, std::int64_t increment) = 0;
  // A new pass begins (sequences rewind their content).
  virtual void BeginPass() {}

 private:
  void RenderPass(std::int64_t p, double local, std::int64_t outer);
};

// A value read from and written to a target through two functions.
template <class T> struct ValueCore : Core {
  std::function<void(T)> set;
  T from{}, to{};
  std::function<T()> get;  // empty when the start value is given

  bool Startup() override {
    if (!TargetAlive()) return false;
    if (get) from = get();
    return true;
  }
  void Render(float t, std::int64_t increment) override {
    // Without a target the setter is the caller's own function: the owner rule applies.
    if (!TargetAlive() || (!target && !OwnerAlive())) return;
    const float s = static_cast<float>(increment) + t;
    set(from * (1 - s) + to * s);  // exact at both ends
  }
};

class SequenceCore : public Core {
 public:
  SequenceCore();
  ~SequenceCore() override;

  void Add(double at, std::shared_ptr<Core> tween);
  void AddCallback(double at, std::function<void()> fn);
  void AddInterval(double seconds) { Grow(duration + seconds); }
  double end() const { return duration; }
  double lastStart = 0;

  void Rewind(std::int64_t outer) override;
  void KillTree() override;
  bool Alive() const override;
  bool HasTargets() const override;
  bool AnyTargetAlive() const override;
  void CollectTargets(std::vector<const ObjectHandle*>& out) const override;
  bool Touches(const Object& object) const override;
  bool TouchesScene(const Scene& scene) const override;

 protected:
  bool Startup() override;
  void Render(float t, std::int64_t increment) override;
  void BeginPass() override;

 private:
  struct Entry {
    double at;
    std::shared_ptr<Core> tween;  // or
    std::function<void()> callback;
    double length = 0;  // the tween's full duration, fixed once the sequence starts
    double end = 0;     // at + length
  };
  void Grow(double end) {
    if (end > duration) duration = end;
  }
  void MoveTo(double p, std::int64_t increment);
  double NextStop(double p) const;
  void Visit(double p, std::int64_t increment);
  // Its content changed: the flattened targets of it and the sequences around it go.
  void ContentChanged();
  const std::vector<const ObjectHandle*>& Targets() const {
    if (!targetsKnown_) FlattenTargets();
    return targets_;
  }
  void FlattenTargets() const;
  std::vector<Entry> entries_;
  double head_ = -1;                                  // timeline position last shown; -1 before the start
  mutable std::vector<const ObjectHandle*> targets_;  // of every tween inside, nested too
  mutable bool targetsKnown_ = false;
};

// Tweens come from a pool of equal slots, so that the frame's pass over them walks
// mostly adjacent memory instead of hopping between the objects they move.
void* PoolAllocate(std::size_t bytes);
void PoolFree(void* p, std::size_t bytes);

template <class T> struct PoolAllocator {
  using value_type = T;
  PoolAllocator() = default;
  template <class U> PoolAllocator(const PoolAllocator<U>&) {}
  T* allocate(std::size_t n) { return static_cast<T*>(PoolAllocate(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) { PoolFree(p, n * sizeof(T)); }
  template <class U> bool operator==(const PoolAllocator<U>&) const { return true; }
};

template <class T> std::shared_ptr<T> NewCore() { return std::allocate_shared<T>(PoolAllocator<T>()); }

// The list of running tweens and the frame system that advances them.
void Register(const std::shared_ptr<Core>& core);
// Checks a duration given by the caller; a bad one is logged and becomes 0.
double CheckedDuration(const char* kind, float seconds);

}  // namespace engine::tween::detail

namespace engine::tween::detail {

// A registered value tween on `target` (null: none).
template <class T>
Tween MakeValue(const char* kind, Object* target, std::function<T()> get, std::function<void(T)> set, T end,
                float seconds) {
  auto c = NewCore<ValueCore<T>>();
  c->kind = kind;
  c->duration = CheckedDuration(kind, seconds);
  if (target) c->target = target->handle();
  c->get = std::move(get);
  c->set = std::move(set);
  c->to = end;
  Register(c);
  return Tween(c);
}

}  // namespace engine::tween::detail
