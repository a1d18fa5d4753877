// A scene's typed event dispatcher. The folders low in the game announce what happened
// (a coin picked up, a pedestrian struck) and those above listen, so a lower folder
// never calls up. One hub a scene, made at the first subscription and gone with the
// scene; a listener keeps the Subscription it was given, which unsubscribes it when it
// goes, so a destroyed behaviour hears nothing.
#pragma once
#include <functional>
#include <map>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

class SceneEvents : public engine::Behaviour {
 public:
  class Subscription {
   public:
    Subscription() = default;
    Subscription(Subscription&& o) noexcept { *this = std::move(o); }
    Subscription& operator=(Subscription&& o) noexcept {
      if (this != &o) {
        Reset();
        hub_ = o.hub_, type_ = o.type_, id_ = o.id_;
        o.hub_ = nullptr;
      }
      return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Reset(); }
    void Reset() {
      if (SceneEvents* hub = hub_.get()) hub->Remove(type_, id_);
      hub_ = nullptr;
    }

   private:
    friend class SceneEvents;
    Subscription(SceneEvents& hub, std::type_index type, int id) : hub_(&hub), type_(type), id_(id) {}
    engine::Ref<SceneEvents> hub_;
    std::type_index type_ = typeid(void);
    int id_ = 0;
  };

  // Calls `listener` with every E published in this scene until the subscription goes.
  template <class E> [[nodiscard]] static Subscription Subscribe(std::function<void(const E&)> listener) {
    SceneEvents& hub = Here();
    const int id = ++hub.nextId_;
    hub.listeners_[typeid(E)].push_back(
        {id, [f = std::move(listener)](const void* e) { f(*static_cast<const E*>(e)); }});
    return Subscription(hub, typeid(E), id);
  }

  // Hands `event` to this scene's listeners of E in the order they subscribed; with
  // nobody listening nothing happens. A listener may subscribe or unsubscribe meanwhile.
  template <class E> static void Publish(const E& event) {
    SceneEvents* hub = Find();
    if (!hub) return;
    const auto it = hub->listeners_.find(typeid(E));
    if (it == hub->listeners_.end()) return;
    const std::vector<Entry> now = it->second;
    engine::Ref<SceneEvents> alive(hub);
    for (const Entry& entry : now) {
      if (!alive || !hub->Has(typeid(E), entry.id)) continue;  // unsubscribed by an earlier listener
      entry.call(&event);
    }
  }

 private:
  struct Entry {
    int id;
    std::function<void(const void*)> call;
  };
  static SceneEvents* Find();
  static SceneEvents& Here();
  void Remove(std::type_index type, int id);
  bool Has(std::type_index type, int id) const;

  std::map<std::type_index, std::vector<Entry>> listeners_;
  int nextId_ = 0;
};
