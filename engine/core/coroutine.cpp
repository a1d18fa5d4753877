/*
 * Coroutines are advanced here by polling. Each awaitable stores in the promise what it waits for,
 * and Advance tests that record once per pass, resuming the body only when the wait is over. A
 * nested coroutine hangs from its parent's promise, so Advance works down to the innermost child
 * first. AsyncOperation copies share one state, which is how the working side wakes the waiting
 * one.
 */
#include "engine/core/coroutine.h"

#include "engine/core/time.h"

namespace engine {

void AsyncOperation::OnCompleted(std::function<void()> callback) {
  if (state_->isDone) {
    callback();
  } else {
    state_->completed.push_back(std::move(callback));
  }
}

void AsyncOperation::Complete() {
  if (state_->isDone) return;
  state_->progress = 1;
  state_->isDone = true;
  // isDone is already set and the list is moved out, so a callback that calls OnCompleted runs its
  // own callback at once instead of growing the list being walked.
  auto callbacks = std::move(state_->completed);
  for (auto& c : callbacks) c();
}

namespace {

bool WaitIsOver(const Wait& w, bool fixedPhase) {
  switch (w.kind) {
    case Wait::Kind::None: return !fixedPhase;
    case Wait::Kind::NextFrame: return !fixedPhase && Time::frameCount() > w.since;
    case Wait::Kind::FixedStep: return fixedPhase && Time::fixedStepCount() > w.since;
    // The frame test makes even a zero wait last a frame: begun in frame 10, it ends in frame 11
    // at the earliest.
    case Wait::Kind::ScaledSeconds: return !fixedPhase && Time::frameCount() > w.since && Time::time() >= w.until;
    case Wait::Kind::RealSeconds:
      return !fixedPhase && Time::frameCount() > w.since && Time::realtimeSinceStartup() >= w.until;
    case Wait::Kind::Until: return !fixedPhase && w.condition();
    case Wait::Kind::Async: return !fixedPhase && w.operation.isDone();
  }
  return false;
}

// Resumes `h` once; a thrown exception ends the coroutine and is passed on.
bool ResumeOnce(Coroutine::Handle h) {
  // Cleared before resuming, because the body records its next wait during resume().
  h.promise().wait = Wait{};
  h.resume();
  if (auto e = h.promise().error) {
    h.promise().error = nullptr;
    std::rethrow_exception(e);
  }
  return h.done();
}

}  // namespace

bool Coroutine::RunFirst(Handle h) { return ResumeOnce(h); }

bool Coroutine::Advance(Handle h, bool fixedPhase) {
  auto& p = h.promise();
  if (p.child) {
    // While a child is attached the parent's own wait is not consulted; once the child finishes,
    // the parent resumes in the same pass.
    if (!Advance(p.child, fixedPhase)) return false;
    p.child.destroy();
    p.child = {};
  } else if (!WaitIsOver(p.wait, fixedPhase)) {
    return false;
  }
  return ResumeOnce(h);
}

void NextFrame::await_suspend(Coroutine::Handle h) const {
  h.promise().wait = {Wait::Kind::NextFrame, 0, Time::frameCount(), {}, {}};
}
void WaitForFixedUpdate::await_suspend(Coroutine::Handle h) const {
  h.promise().wait = {Wait::Kind::FixedStep, 0, Time::fixedStepCount(), {}, {}};
}
void WaitForSeconds::await_suspend(Coroutine::Handle h) const {
  h.promise().wait = {Wait::Kind::ScaledSeconds, Time::time() + seconds, Time::frameCount(), {}, {}};
}
void WaitForSecondsRealtime::await_suspend(Coroutine::Handle h) const {
  h.promise().wait = {Wait::Kind::RealSeconds, Time::realtimeSinceStartup() + seconds, Time::frameCount(), {}, {}};
}
void WaitUntil::await_suspend(Coroutine::Handle h) const {
  h.promise().wait = {Wait::Kind::Until, 0, Time::frameCount(), condition, {}};
}
void WaitFor::await_suspend(Coroutine::Handle h) const {
  h.promise().wait = {Wait::Kind::Async, 0, Time::frameCount(), {}, operation};
}

}  // namespace engine
