// Tween and sequence handles, and the controls that act on every running tween.
//
// A tween changes one value of a target over a duration; a sequence plays tweens,
// pauses and callbacks on one timeline. Both are advanced once a frame, after the
// behaviours' Update, by the "tween" system. A handle is shared and stays safe after the
// tween is gone: every call on a finished, killed or empty handle does nothing.
//
//   seq = tween::NewSequence();
//   seq.Append(tween::DORotate(pivot, open, 1.0f))
//      .AppendInterval(2.0f)
//      .Append(tween::DORotate(pivot, {0, 0, 0}, 1.0f))
//      .SetLoops(-1, tween::LoopType::Yoyo);
//
// Time: a tween runs on scaled time (stands still while the time scale is 0) unless
// SetUpdate(true) puts it on unscaled time. A tween created during a frame starts
// counting from the next frame, so it ends `duration` seconds after it was created.
//
// Safety: a tween stops by itself when its target object is destroyed, and never
// touches it again. Callbacks run only while the tween's owner (SetOwner, or the owner
// of the enclosing sequence) exists; a tween without a target whose owner is gone is
// killed. Bind callbacks that call into a behaviour to that behaviour.
#pragma once
#include <cstddef>
#include <functional>
#include <memory>

#include "engine/core/object.h"
#include "engine/tween/ease.h"

namespace engine {
class Scene;
}

namespace engine::tween {

// How each pass of a looping tween follows the last: from the start again, back and
// forth (every odd pass played in reverse), or onward by the whole change each pass.
enum class LoopType { Restart, Yoyo, Incremental };

namespace detail {
struct Core;
class SequenceCore;
// Implementations of the handle calls; each does nothing on an empty or dead tween.
void SetEase(Core* c, Ease ease);
void SetLoops(Core* c, int loops, LoopType type);
void SetDelay(Core* c, float seconds);
void SetUpdate(Core* c, bool ignoreTimeScale);
void SetOwner(Core* c, Object& owner);
void OnComplete(Core* c, std::function<void()> fn);
void OnUpdate(Core* c, std::function<void()> fn);
void OnStepComplete(Core* c, std::function<void()> fn);
void Kill(Core* c, bool complete);
void Pause(Core* c, bool paused);
bool IsActive(const Core* c);
bool IsPlaying(const Core* c);
bool IsComplete(const Core* c);
float Duration(const Core* c);
}  // namespace detail

// The calls common to tweens and sequences; each returns the handle for chaining.
template <class Self> class TweenControls {
 public:
  Self& SetEase(Ease ease) { return Do(detail::SetEase, ease); }
  // `loops` passes (-1 or any negative number: forever; 0 counts as 1). Set before the
  // tween starts and before it is added to a sequence.
  Self& SetLoops(int loops, LoopType type = LoopType::Restart) {
    detail::SetLoops(core_.get(), loops, type);
    return self();
  }
  // Seconds to wait before the first pass; counted once, not per loop.
  Self& SetDelay(float seconds) { return Do(detail::SetDelay, seconds); }
  // true: unscaled time (runs while the time scale is 0); false (default): scaled time.
  Self& SetUpdate(bool ignoreTimeScale) { return Do(detail::SetUpdate, ignoreTimeScale); }
  // Callbacks run only while `owner` exists; see the header comment.
  Self& SetOwner(Object& owner) {
    detail::SetOwner(core_.get(), owner);
    return self();
  }
  // Once, when the last pass ends (also on Kill(true)).
  Self& OnComplete(std::function<void()> fn) { return Do(detail::OnComplete, std::move(fn)); }
  // Every frame in which the tween moves, after its value is set.
  Self& OnUpdate(std::function<void()> fn) { return Do(detail::OnUpdate, std::move(fn)); }
  // At the end of every pass, the last included.
  Self& OnStepComplete(std::function<void()> fn) { return Do(detail::OnStepComplete, std::move(fn)); }
  Self& Pause() { return Do(detail::Pause, true); }
  Self& Play() { return Do(detail::Pause, false); }

  // Stops the tween where it stands; with `complete`, first jumps to its end and runs
  // what the end runs (a looping-forever tween ends its current pass).
  void Kill(bool complete = false) { detail::Kill(core_.get(), complete); }
  // Neither finished nor killed (a tween inside a sequence: while the sequence is).
  bool IsActive() const { return detail::IsActive(core_.get()); }
  bool IsPlaying() const { return detail::IsPlaying(core_.get()); }
  bool IsComplete() const { return detail::IsComplete(core_.get()); }
  // Seconds of one pass, without delay or loops.
  float Duration() const { return detail::Duration(core_.get()); }

  // The same tween (both refer to one running tween).
  bool operator==(const TweenControls& other) const { return core_ == other.core_; }
  const std::shared_ptr<detail::Core>& core() const { return core_; }

 protected:
  TweenControls() = default;
  explicit TweenControls(std::shared_ptr<detail::Core> core) : core_(std::move(core)) {}
  std::shared_ptr<detail::Core> core_;

 private:
  Self& self() { return static_cast<Self&>(*this); }
  template <class F, class A> Self& Do(F f, A&& a) {
    f(core_.get(), std::forward<A>(a));
    return self();
  }
};

class Tween : public TweenControls<Tween> {
 public:
  Tween() = default;
  explicit Tween(std::shared_ptr<detail::Core> core) : TweenControls(std::move(core)) {}
};

// A timeline of tweens, pauses and callbacks. Add everything before its first frame;
// an added tween belongs to the sequence and can no longer be controlled by itself.
class Sequence : public TweenControls<Sequence> {
 public:
  Sequence() = default;
  explicit Sequence(std::shared_ptr<detail::Core> core) : TweenControls(std::move(core)) {}
  operator Tween() const { return Tween(core_); }

  // At the end of the timeline so far.
  Sequence& Append(const Tween& tween);
  // At the start of the last appended or inserted element, playing beside it.
  Sequence& Join(const Tween& tween);
  // At `seconds` from the start of the timeline.
  Sequence& Insert(float seconds, const Tween& tween);
  // A pause at the end.
  Sequence& AppendInterval(float seconds);
  // A call at the end of the timeline so far.
  Sequence& AppendCallback(std::function<void()> fn);
  Sequence& InsertCallback(float seconds, std::function<void()> fn);
};

// A new empty sequence, playing from the next frame.
Sequence NewSequence();

// Kills every running tween and sequence whose target or owner is `target` (for a
// game object: also those on its components, such as its transform), or that contains
// such a tween. Returns how many were killed.
int KillAll(Object& target, bool complete = false);
// Kills every tween without completing it; Runtime::Reset calls it. When a scene is
// unloaded, the tweens that touch its objects are killed by themselves.
void Clear();
// Running tweens and sequences (not counting those inside sequences).
std::size_t ActiveCount();

}  // namespace engine::tween
