// The scene's event dispatcher: listeners by event type, in order, gone with their
// subscription or with the scene.
#include "game/base/scene_events.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/core/active_registry.h"
#include "engine/core/game_object.h"
#include "support/engine_test_fixture.h"

namespace {

using engine::GameObject;
using engine::Runtime;

// Checks the event hub through small listeners that leave a record: values go into a vector in
// call order, or a counter rises. Tests publish, then compare the record. A subscription has to be
// kept in a variable or member, because its end also ends the listening; some tests bring that
// about by resetting it or by destroying its owner.
struct Ping {
  int n = 0;
};
struct Pong {};

// A behaviour that hears Pings while it lives.
struct Ear : engine::Behaviour {
  std::vector<int>* heard = nullptr;
  SceneEvents::Subscription sub;
  void Listen(std::vector<int>& to) {
    heard = &to;
    // The lambda captures this, so it must not outlive the Ear; with sub as a member, listening
    // ends when the component is destroyed.
    sub = SceneEvents::Subscribe<Ping>([this](const Ping& p) { heard->push_back(p.n); });
  }
};

using SceneEventsTest = engine::testing::EngineTest;

TEST_F(SceneEventsTest, ListenersOfATypeHearItInOrderAndNoOtherType) {
  std::vector<int> heard;
  int pongs = 0;
  auto a = SceneEvents::Subscribe<Ping>([&](const Ping& p) { heard.push_back(p.n); });
  auto b = SceneEvents::Subscribe<Ping>([&](const Ping& p) { heard.push_back(p.n * 10); });
  auto c = SceneEvents::Subscribe<Pong>([&](const Pong&) { ++pongs; });
  SceneEvents::Publish(Ping{3});
  EXPECT_EQ(heard, (std::vector<int>{3, 30}));
  EXPECT_EQ(pongs, 0);
  SceneEvents::Publish(Pong{});
  EXPECT_EQ(pongs, 1);
}

TEST_F(SceneEventsTest, NobodyListeningIsNotAnError) {
  SceneEvents::Publish(Ping{1});
  EXPECT_EQ(engine::FindObjectOfType<SceneEvents>(), nullptr) << "publishing makes no hub";
}

TEST_F(SceneEventsTest, AListenerIsGoneWithItsSubscriptionOrItsBehaviour) {
  std::vector<int> heard;
  GameObject& go = GameObject::Create("Ear");
  go.AddComponent<Ear>().Listen(heard);
  std::optional<SceneEvents::Subscription> other =
      SceneEvents::Subscribe<Ping>([&](const Ping&) { heard.push_back(-1); });
  // Ping 1 reaches both listeners and records 1, -1; after the reset, 2 reaches the Ear alone;
  // after the destroy, 3 reaches nobody.
  SceneEvents::Publish(Ping{1});
  other.reset();
  SceneEvents::Publish(Ping{2});
  Runtime::DestroyImmediate(go);
  SceneEvents::Publish(Ping{3});
  EXPECT_EQ(heard, (std::vector<int>{1, -1, 2}));
}

TEST_F(SceneEventsTest, AListenerUnsubscribedByAnEarlierOneIsNotCalled) {
  int late = 0;
  // Declared ahead of the first listener, which captures it by reference, but filled after it, so
  // the resetting listener runs earlier in the same Publish.
  SceneEvents::Subscription second;
  auto first = SceneEvents::Subscribe<Ping>([&](const Ping&) { second.Reset(); });
  second = SceneEvents::Subscribe<Ping>([&](const Ping&) { ++late; });
  SceneEvents::Publish(Ping{});
  EXPECT_EQ(late, 0);
}

TEST_F(SceneEventsTest, TheHubGoesWithItsSceneAndItsListenersWithIt) {
  int heard = 0;
  auto sub = SceneEvents::Subscribe<Ping>([&](const Ping&) { ++heard; });
  SceneEvents* hub = engine::FindObjectOfType<SceneEvents>();
  ASSERT_NE(hub, nullptr);
  Runtime::DestroyImmediate(hub->gameObject());
  SceneEvents::Publish(Ping{});
  EXPECT_EQ(heard, 0);
  sub.Reset();  // the hub is gone: nothing to remove from, and no crash
}

}  // namespace
