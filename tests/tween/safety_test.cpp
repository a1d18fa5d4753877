// Tweens outliving what they touch: these run under the address sanitizer too, which
// reports any write to, or call into, a destroyed object.
#include "engine/core/component.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/value_tweens.h"
#include "tween_fixture.h"

namespace engine::tween {
namespace {

using testing::kFrame;
using testing::TweenTest;

int gHits = 0;

struct Listener : Behaviour {
  int hits = 0;
  void Hit() {
    ++hits;
    ++gHits;
  }
};

class SafetyTest : public TweenTest {
 protected:
  void SetUp() override {
    TweenTest::SetUp();
    gHits = 0;
  }
};

TEST_F(SafetyTest, TweenStopsWhenItsTargetIsDestroyed) {
  Transform& t = Make("t");
  Listener& own = t.gameObject().AddComponent<Listener>();
  float alpha = 1;
  Tween move = DOMoveX(t, 10, 1).OnComplete([] { ++gHits; });
  // Getter and setter capture the component by reference, as the user interface does.
  Tween fade = DOFade(
      own, [&own] { return static_cast<float>(own.hits); },
      [&own, &alpha](float a) {
        own.hits = 0;
        alpha = a;
      },
      0, 1);
  Run(0.5f);
  Runtime::Destroy(t.gameObject());
  Run(1);
  EXPECT_FALSE(move.IsActive());
  EXPECT_FALSE(fade.IsActive());
  EXPECT_EQ(gHits, 0);
}

TEST_F(SafetyTest, CallbacksOfADestroyedOwnerAreSkipped) {
  Transform& t = Make("t");
  Listener& owner = GameObject::Create("owner").AddComponent<Listener>();
  Tween call = DOVirtual::DelayedCall(
                   0.5f, [&owner] { owner.Hit(); }, true)
                   .SetOwner(owner);
  Tween value = DOVirtual::Float(0, 1, 1, [&owner](float) { owner.Hit(); }).SetOwner(owner);
  // The move has its own target: it plays on, only its owner's callback is dropped.
  Tween move = DOMoveX(t, 1, 1).SetOwner(owner).OnComplete([&owner] { owner.Hit(); });
  Run(kFrame * 2);
  const int before = gHits;
  Runtime::DestroyImmediate(owner.gameObject());
  Run(2);
  EXPECT_EQ(gHits, before);
  EXPECT_FALSE(call.IsActive());
  EXPECT_FALSE(value.IsActive());
  EXPECT_EQ(t.position().x, 1);
}

// One tween destroys another's target in the middle of the frame's pass.
TEST_F(SafetyTest, TargetDestroyedByAnotherTweenInTheSameFrame) {
  Transform& a = Make("a");
  Transform& b = Make("b");
  DOVirtual::DelayedCall(
      0.25f, [&b] { Runtime::DestroyImmediate(b.gameObject()); }, false);
  Tween move = DOMoveX(b, 1, 1).OnUpdate([] { ++gHits; });
  DOMoveX(a, 1, 1);
  Run(0.25f);
  const int before = gHits;
  Run(1);
  EXPECT_FALSE(move.IsActive());
  EXPECT_EQ(gHits, before);
  EXPECT_EQ(a.position().x, 1);
}

TEST_F(SafetyTest, SequenceGoesOnWithoutADestroyedTargetAndEndsWithTheLast) {
  Transform& a = Make("a");
  Transform& b = Make("b");
  int completed = 0;
  Sequence s = NewSequence()
                   .Append(DOMoveX(a, 1, 1).OnComplete([] { ++gHits; }))
                   .Join(DOMoveX(b, 1, 1))
                   .Append(DOMoveY(b, 1, 1))
                   .OnComplete([&] { ++completed; });
  Run(0.5f);
  Runtime::DestroyImmediate(a.gameObject());
  Run(2);
  EXPECT_EQ(gHits, 0);  // a's move never finished
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(b.position().y, 1);

  Transform& c = Make("c");
  Sequence t = NewSequence().Append(DOMoveX(c, 1, 1)).AppendCallback([] { ++gHits; });
  Run(0.5f);
  Runtime::DestroyImmediate(c.gameObject());
  Run(1);
  EXPECT_FALSE(t.IsActive());  // nothing left to move
  EXPECT_EQ(gHits, 0);
}

}  // namespace
}  // namespace engine::tween
