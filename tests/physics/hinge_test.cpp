#include "engine/core/log.h"
#include "engine/physics/hinge_joint.h"
#include "physics_fixture.h"

namespace engine::testing {
namespace {

// A kinematic leader pulling a box on the ground through three hinged rope segments,
// each with a joint toward the front and one toward the back, as the tow hitch builds it.
class TowTest : public PhysicsTest {
 protected:
  static constexpr float kRope = 3;  // three 1 m segments

  void SetUp() override {
    PhysicsTest::SetUp();
    Ground();
    leader = &Box("Leader", {0, 0.5f, 0}, {1, 1, 1}, 0, true);
    towed = &Box("Towed", {0, 0.5f, -0.5f - kRope - 0.5f}, {1, 1, 1}, 100);
    Rigidbody* prev = leader->GetComponent<Rigidbody>();
    for (int i = 0; i < 3; ++i) {
      GameObject& s = Box("Segment" + std::to_string(i), {0, 0.5f, -1.0f - i}, {0.2f, 0.2f, 1}, 5);
      segments[i] = &s;
      auto& front = s.AddComponent<HingeJoint>();
      front.anchor = {0, 0, 0.5f};
      front.axis = {0, 1, 0};
      front.connectedBody = prev;
      prev = s.GetComponent<Rigidbody>();
    }
    for (int i = 0; i < 3; ++i) {
      auto& back = segments[i]->AddComponent<HingeJoint>();
      back.anchor = {0, 0, -0.5f};
      back.axis = {0, 1, 0};
      back.connectedBody = i < 2 ? segments[i + 1]->GetComponent<Rigidbody>() : towed->GetComponent<Rigidbody>();
    }
  }
  // Moves the leader along +z at `speed` for `frames`; returns the longest gap seen.
  float Pull(int frames, float speed = 2) {
    float longest = 0;
    for (int i = 0; i < frames; ++i) {
      leader->transform().position(leader->transform().position() + Vector3(0, 0, speed * kStep));
      Steps(1);
      longest = std::max(longest, Distance(leader->transform().position(), towed->transform().position()));
    }
    return longest;
  }

 public:
  GameObject* leader = nullptr;
  GameObject* towed = nullptr;
  GameObject* segments[3] = {};
};

TEST_F(TowTest, ChainDragsTheBodyAndStaysWithinItsLength) {
  const Vector3 start = towed->transform().position();
  const float longest = Pull(200);
  EXPECT_GT(towed->transform().position().z - start.z, 6.0f);
  // Centre to centre: half a box, the rope, half a box, and a little joint give.
  EXPECT_LT(longest, 0.5f + kRope + 0.5f + 0.15f);
  EXPECT_TRUE(Finite(towed->transform().position()));
}

struct LetGo {
  const char* name;
  std::function<void(TowTest&)> cut;
};

class LetGoTest : public TowTest, public ::testing::WithParamInterface<LetGo> {};

TEST_P(LetGoTest, CutRopeLeavesTheBodyBehind) {
  Pull(20);
  GetParam().cut(*this);
  Runtime::Step(kStep);  // deferred destruction happens at the end of the frame
  const Vector3 at = towed->transform().position();
  Pull(150);
  EXPECT_LT(Distance(towed->transform().position(), at), 1.5f);  // slides to a stop
  EXPECT_GT(Distance(leader->transform().position(), at), 6.0f);
}

INSTANTIATE_TEST_SUITE_P(Hinge, LetGoTest,
                         ::testing::Values(LetGo{"DestroySegments",
                                                 [](TowTest& t) {
                                                   Runtime::Destroy(*t.segments[0]);
                                                   Runtime::Destroy(*t.segments[1]);
                                                 }},
                                           LetGo{"DisableJoints",
                                                 [](TowTest& t) {
                                                   for (auto* j : t.segments[2]->GetComponents<HingeJoint>())
                                                     j->enabled(false);
                                                 }},
                                           LetGo{"DestroyConnectedBody",
                                                 [](TowTest& t) { Runtime::Destroy(*t.segments[1]); }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, ConnectedBodyCanBeChangedAtRunTime) {
  Ground();
  GameObject& a = Box("A", {-3, 0.5f, 0}, {1, 1, 1}, 0, true);
  GameObject& c = Box("C", {3, 0.5f, 0}, {1, 1, 1}, 0, true);
  GameObject& b = Box("B", {-3, 0.5f, -1.5f}, {1, 1, 1}, 10);
  auto& joint = b.AddComponent<HingeJoint>();
  joint.anchor = {0, 0, 0.75f};
  joint.connectedBody = a.GetComponent<Rigidbody>();
  Steps(10);
  joint.connectedBody = c.GetComponent<Rigidbody>();  // reconnects where B is now
  for (int i = 0; i < 100; ++i) {
    c.transform().position(c.transform().position() + Vector3(0, 0, 0.04f));
    Steps(1);
  }
  EXPECT_GT(b.transform().position().z, 2.0f);
  EXPECT_LT(Distance(a.transform().position(), {-3, 0.5f, 0}), 1e-5f);
}

TEST_F(PhysicsTest, HingeLimitsHoldTheSwing) {
  GameObject& arm = Box("Arm", {1, 5, 0}, {2, 0.2f, 0.2f}, 1);
  auto& joint = arm.AddComponent<HingeJoint>();
  joint.anchor = {-1, 0, 0};  // pinned to the world at (0, 5, 0), swinging about z
  joint.axis = {0, 0, 1};
  joint.useLimits = true;
  joint.limits = {-20, 20};
  float lowest = 0;
  for (int i = 0; i < 150; ++i) {
    Steps(1);
    lowest = std::min(lowest, joint.angle());
  }
  EXPECT_LT(lowest, -15.0f);
  EXPECT_GT(lowest, -23.0f);
  // The arm's free end hangs no lower than the limit allows.
  const Vector3 tip = arm.transform().TransformPoint({1, 0, 0});
  EXPECT_GT(tip.y, 5 - 2 * std::sin(glm::radians(23.0f)));
}

TEST_F(PhysicsTest, HingeWithoutBodyIsReported) {
  Log::Capture log;
  GameObject& go = GameObject::Create("Lonely");
  go.AddComponent<BoxCollider>();
  go.AddComponent<HingeJoint>();
  Steps(2);
  EXPECT_EQ(log.Count("HingeJoint on 'Lonely' needs a Rigidbody"), 1u);
}

}  // namespace
}  // namespace engine::testing
