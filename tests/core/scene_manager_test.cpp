/*
 * Checks when a scene change takes effect and what survives it. LoadScene and LoadSceneAsync only
 * ask for a change, which a later Runtime::Step carries out, while LoadSceneNow has switched by
 * the time it returns. The scenes here have no file: each build entry gives an empty path and a
 * callback that creates the objects.
 */
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "support/engine_test_fixture.h"

namespace engine {
namespace {

struct Marker : Behaviour {
  // Static, because the objects are gone by the time a test reads the count; SetUp zeroes it for
  // each test.
  static inline int destroyed = 0;
  void OnDestroy() override { ++destroyed; }
};

class SceneManagerTest : public testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Marker::destroyed = 0;
    // The order sets the build index, so GamePlay gets 1. The callbacks run later and hold only
    // the pointer to the name, which stays valid because it is a string literal.
    for (const char* name : {"Home", "GamePlay"})
      SceneManager::AddToBuild(
          {name, "", [name](Scene&) { GameObject::Create(std::string(name) + " object").AddComponent<Marker>(); }});
  }
};

TEST_F(SceneManagerTest, LoadAtFrameEndReplacesTheSceneButNotSurvivors) {
  SceneManager::LoadSceneNow("Home");
  GameObject& keeper = GameObject::Create("keeper");
  Runtime::DontDestroyOnLoad(keeper);
  SceneManager::LoadScene("GamePlay");
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "Home") << "the load waits for the end of the frame";
  Runtime::Step(0.016f);
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "GamePlay");
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), 1);
  EXPECT_EQ(GameObject::Find("Home object"), nullptr);
  EXPECT_NE(GameObject::Find("GamePlay object"), nullptr);
  EXPECT_EQ(GameObject::Find("keeper"), &keeper);
  // Only Home's object carried a Marker; the keeper has none and was not destroyed.
  EXPECT_EQ(Marker::destroyed, 1);
  // Reloading the active scene makes its objects anew.
  GameObject* before = GameObject::Find("GamePlay object");
  // The raw pointer cannot be used after the reload, while the Ref can still be asked whether its
  // object is gone.
  Ref<GameObject> old(before);
  SceneManager::LoadScene(SceneManager::GetActiveScene().buildIndex());
  Runtime::Step(0.016f);
  EXPECT_FALSE(old);
  EXPECT_NE(GameObject::Find("GamePlay object"), nullptr);
}

// A loaded scene's fixed steps fall as they would from a fresh start: what the scene
// before left of a step is not carried into it.
TEST_F(SceneManagerTest, ALoadedSceneStartsItsFixedStepsAfresh) {
  struct Stepper : Behaviour {
    int steps = 0;
    void FixedUpdate() override { ++steps; }
  };
  SceneManager::AddToBuild({"Street", "", [](Scene&) { GameObject::Create("Stepper").AddComponent<Stepper>(); }});
  SceneManager::LoadSceneNow("Home");
  Runtime::Step(0.035f);  // one 0.02 s step and 0.015 s over
  SceneManager::LoadScene("Street");
  Runtime::Step(0.001f);  // loads at its end
  Stepper* stepper = GameObject::Find("Stepper")->GetComponent<Stepper>();
  // Had the old scene's 0.015 s been kept, the total would be 0.015 + 0.001 + 0.015 = 0.031 s and
  // a step would already have run.
  Runtime::Step(0.015f);
  EXPECT_EQ(stepper->steps, 0) << "0.015 s into the scene, no step is due";
  // 0.015 + 0.005 reaches the 0.02 s of one step.
  Runtime::Step(0.005f);
  EXPECT_EQ(stepper->steps, 1);
}

TEST_F(SceneManagerTest, AsyncLoadHoldsAtNinetyPercentUntilActivation) {
  SceneManager::LoadSceneNow("Home");
  AsyncOperation op = SceneManager::LoadSceneAsync("GamePlay");
  // Set before the first frame, so the load cannot finish on its own in the loop below.
  op.allowSceneActivation(false);
  float last = 0;
  for (int i = 0; i < 10; ++i) {
    Runtime::Step(0.016f);
    EXPECT_GE(op.progress(), last);
    last = op.progress();
  }
  EXPECT_FLOAT_EQ(op.progress(), 0.9f);
  EXPECT_FALSE(op.isDone());
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "Home");
  bool completed = false;
  op.OnCompleted([&] { completed = true; });
  // This only gives leave; the next frame does the switch, marks the operation done and calls the
  // callback.
  op.allowSceneActivation(true);
  Runtime::Step(0.016f);
  EXPECT_TRUE(op.isDone());
  EXPECT_TRUE(completed);
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "GamePlay");
}

TEST_F(SceneManagerTest, UnknownSceneIsAnErrorNotACrash) {
  // Has to exist before the frame that fails, or the message would not be counted.
  Log::Capture capture;
  SceneManager::LoadScene("Nowhere");
  Runtime::Step(0.016f);
  EXPECT_EQ(capture.Count("Nowhere"), 1u);
  // The immediate load has a caller to tell, so it throws, where the deferred one above logs a
  // single line and lets the frame go on.
  EXPECT_THROW(SceneManager::LoadSceneNow("Nowhere"), std::exception);
}

}  // namespace
}  // namespace engine
