// An event list: persistent listeners wired in scene files (target object, component
// type, method name and an optional argument) and listeners added by code.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"

namespace engine {

class Event {
 public:
  struct PersistentListener {
    Ref<GameObject> target;
    std::string component;  // a registered type name, or "GameObject"
    std::string method;
    Json argument;  // null when the method takes none
  };

  void AddListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
  void RemoveAllListeners() { listeners_.clear(); }
  void AddPersistentListener(PersistentListener l) { persistent_.push_back(std::move(l)); }
  const std::vector<PersistentListener>& persistentListeners() const { return persistent_; }
  std::size_t listenerCount() const { return listeners_.size() + persistent_.size(); }

  // Calls the persistent listeners in order, then those added by code. A listener whose
  // target has been destroyed is skipped.
  void Invoke() const;

 private:
  std::vector<PersistentListener> persistent_;
  std::vector<std::function<void()>> listeners_;
};

template <> struct Codec<Event> {
  static void Read(const Json& j, Event& v, LoadContext& ctx);
  static Json Write(const Event& v, SaveContext& ctx);
};

}  // namespace engine
