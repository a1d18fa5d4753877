// The loading scene's dots: the highlight's order, and the home load that starts once,
// at the end of the third pass (15/7 s after the scene opened), whatever the frame rate.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/engine_test_fixture.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "game/ui/loading_scene.h"

namespace {

constexpr double kLoadAt = 15.0 / 7;  // three passes: 3/7 s, then 6/7 s twice

class LoadingDotsTest : public engine::testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Open();
  }
  // The build's two scenes (Home counts its loads), and the loading scene opened.
  void Open() {
    homeLoads = 0;
    engine::SceneManager::ClearBuild();
    engine::SceneManager::AddToBuild({"Loading", "", [this](engine::Scene&) {
                                        engine::GameObject& go = engine::GameObject::Create("Dots");
                                        loading = &go.AddComponent<LoadingScene>();
                                        for (int i = 0; i < 3; ++i)
                                          loading->dots.emplace_back(&engine::GameObject::Create("Dot"));
                                      }});
    engine::SceneManager::AddToBuild({"Home", "", [this](engine::Scene&) { ++homeLoads; }});
    engine::SceneManager::LoadSceneNow("Loading");
  }
  void TearDown() override {
    engine::SceneManager::ClearBuild();
    EngineTest::TearDown();
  }

  // The highlighted dot, or -1 when none is.
  int Big() const {
    int big = -1;
    for (std::size_t i = 0; i < loading->dots.size(); ++i)
      if (loading->dots[i]->transform().localScale().x == loading->bigSize) {
        EXPECT_EQ(big, -1) << "two dots large";
        big = static_cast<int>(i);
      }
    return big;
  }

  LoadingScene* loading = nullptr;
  int homeLoads = 0;
};

TEST_F(LoadingDotsTest, TheHighlightWalksTheDotsThenPausesBeforeEachPass) {
  engine::Runtime::Step(1.0f / 600);
  std::vector<int> order{Big()};       // dot 0 at once
  while (engine::Time::time() < 2.13)  // before the home scene replaces the dots
    if (engine::Runtime::Step(1.0f / 600); Big() != order.back()) order.push_back(Big());
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, -1, 0, 1, 2, -1, 0, 1, 2}));
}

TEST_F(LoadingDotsTest, TheHomeLoadStartsOnceAtTheEndOfTheThirdPassAtAnyFrameRate) {
  for (double fps : {10.0, 24.0, 30.0, 60.0, 75.0, 144.0, 240.0}) {
    SCOPED_TRACE(fps);
    engine::Runtime::Reset();
    Open();
    const float dt = static_cast<float>(1 / fps);
    double startedAt = -1;
    while (engine::Time::time() < kLoadAt + 2) {
      engine::Runtime::Step(dt);
      if (engine::SceneManager::GetActiveScene().name() != "Loading") break;
      if (startedAt < 0 && loading->isLoading) startedAt = engine::Time::time();
    }
    // Each pass may end up to a frame late (the highlight restarts from -3).
    EXPECT_GE(startedAt, kLoadAt - 1e-4);
    EXPECT_LE(startedAt, kLoadAt + 3 * dt + 1e-4);
    EXPECT_EQ(homeLoads, 1);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Home");
    // The dots keep running while the home scene loads, and nothing starts a second load.
    engine::Runtime::StepFrames(10, dt);
    EXPECT_EQ(homeLoads, 1);
  }
}

}  // namespace
