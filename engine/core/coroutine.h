// C++20 coroutines that behaviours run over frames: waits for scaled or real seconds,
// the next frame, the next fixed step, a condition, an asynchronous operation, or a
// nested coroutine.
#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

// Progress of work that finishes over several frames (a scene loading, say).
class AsyncOperation {
 public:
  struct State {
    float progress = 0;
    bool isDone = false;
    bool allowSceneActivation = true;
    std::vector<std::function<void()>> completed;
  };
  AsyncOperation() : state_(std::make_shared<State>()) {}

  float progress() const { return state_->progress; }
  bool isDone() const { return state_->isDone; }
  bool allowSceneActivation() const { return state_->allowSceneActivation; }
  void allowSceneActivation(bool value) { state_->allowSceneActivation = value; }
  // Called on the main thread when the operation is done (at once if it already is).
  void OnCompleted(std::function<void()> callback);

  // For the side that does the work.
  void SetProgress(float p) { state_->progress = p; }
  void Complete();

 private:
  std::shared_ptr<State> state_;
};

struct Wait {
  enum class Kind { None, NextFrame, FixedStep, ScaledSeconds, RealSeconds, Until, Async };
  Kind kind = Kind::None;
  double until = 0;        // time to reach, for the two kinds of seconds
  std::int64_t since = 0;  // frame or fixed-step count when the wait began
  std::function<bool()> condition;
  AsyncOperation operation;
};

class Coroutine {
 public:
  struct promise_type {
    Wait wait;
    std::coroutine_handle<promise_type> child;  // a nested coroutine being awaited
    std::exception_ptr error;

    Coroutine get_return_object() { return Coroutine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
    ~promise_type() {
      if (child) child.destroy();
    }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Coroutine() = default;
  explicit Coroutine(Handle h) : handle_(h) {}
  Coroutine(Coroutine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Coroutine& operator=(Coroutine&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Coroutine(const Coroutine&) = delete;
  ~Coroutine() {
    if (handle_) handle_.destroy();
  }

  bool done() const { return !handle_ || handle_.done(); }
  Handle release() { return std::exchange(handle_, {}); }

  // Runs the coroutine until its first wait; true when it finished at once.
  static bool RunFirst(Handle h);
  // Moves the coroutine on if its wait is over; true when it has finished.
  // `fixedPhase` is true in the pass after a fixed step.
  static bool Advance(Handle h, bool fixedPhase);

  // co_await on a nested coroutine waits until it finishes.
  auto operator co_await() && {
    struct Awaiter {
      Handle child;
      bool await_ready() { return !child || RunFirst(child); }
      void await_suspend(Handle parent) { parent.promise().child = std::exchange(child, {}); }
      void await_resume() {}
      ~Awaiter() {
        if (child) child.destroy();
      }
    };
    return Awaiter{release()};
  }

 private:
  Handle handle_;
};

// Awaitable waits; each records what it waits for in the coroutine's promise.
struct WaitBase {
  bool await_ready() const { return false; }
  void await_resume() const {}
};
struct NextFrame : WaitBase {
  void await_suspend(Coroutine::Handle h) const;
};
struct WaitForFixedUpdate : WaitBase {
  void await_suspend(Coroutine::Handle h) const;
};
struct WaitForSeconds : WaitBase {
  float seconds;
  explicit WaitForSeconds(float s) : seconds(s) {}
  void await_suspend(Coroutine::Handle h) const;
};
struct WaitForSecondsRealtime : WaitBase {
  float seconds;
  explicit WaitForSecondsRealtime(float s) : seconds(s) {}
  void await_suspend(Coroutine::Handle h) const;
};
struct WaitUntil : WaitBase {
  std::function<bool()> condition;
  explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
  void await_suspend(Coroutine::Handle h) const;
};
struct WaitFor : WaitBase {  // an asynchronous operation
  AsyncOperation operation;
  explicit WaitFor(AsyncOperation op) : operation(std::move(op)) {}
  bool await_ready() const { return operation.isDone(); }
  void await_suspend(Coroutine::Handle h) const;
};

using CoroutineHandle = std::uint64_t;

}  // namespace engine
