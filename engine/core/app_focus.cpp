/*
 * Holds the current focus and a list of listeners, and calls them when Report brings a change.
 */
#include "engine/core/app_focus.h"

#include <utility>
#include <vector>

#include "engine/core/runtime.h"

namespace engine {
namespace {

struct Listener {
  int id;
  std::function<void(bool)> call;
};

struct FocusState {
  bool focused = true;
  int nextId = 1;
  std::vector<Listener> listeners;
};

FocusState& focusState() {
  static FocusState s;
  return s;
}

// Ids start again at 1 after a reset, so an id from before it must not be used for removal.
[[maybe_unused]] const bool focusResetRegistered = (Runtime::OnReset([] { focusState() = FocusState{}; }), true);

}  // namespace

bool AppFocus::has() { return focusState().focused; }

int AppFocus::AddListener(std::function<void(bool focused)> listener) {
  FocusState& s = focusState();
  s.listeners.push_back({s.nextId, std::move(listener)});
  return s.nextId++;
}

void AppFocus::RemoveListener(int id) {
  std::erase_if(focusState().listeners, [id](const Listener& l) { return l.id == id; });
}

void AppFocus::Report(bool focused) {
  FocusState& s = focusState();
  if (s.focused == focused) return;
  // Set before the calls, so listeners see the new value in has() and a nested report of the same
  // focus ends at once.
  s.focused = focused;
  // A listener may add or remove listeners: call a copy.
  const std::vector<Listener> listeners = s.listeners;
  // A listener removed during this loop still gets this call; one added waits for the next change.
  for (const Listener& l : listeners) l.call(focused);
}

}  // namespace engine
