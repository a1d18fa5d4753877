/*
 * Runs real physics steps and checks which enter and exit calls each side of a contact hears, how
 * often, and with what data. Most tests place boxes, attach a Recorder to the sides of interest,
 * then set a position before each step so that overlaps begin and end along the way. The recorders
 * go on before the stepping starts, because they know only what they were told while attached. Two
 * tables of cases drive the parameterised tests: one varies the kind of bodies that meet, the
 * other what happens to a trigger during an overlap.
 */
#include "physics_fixture.h"

namespace engine::testing {
namespace {

// A mover that passes through a still object along +x, one metre per 10 steps.
struct PassCase {
  // Becomes part of the test's name, so it may hold only letters, digits and underscores, and must
  // be unique in the table.
  const char* name;
  bool moverKinematic, moverTrigger, stillTrigger;
  int expected;  // enter and exit calls on each side
  // Copied to the mover's collider: a kinematic trigger hears nothing from static objects unless
  // this is set.
  bool meetsStatic = false;
};

class PassThroughTest : public PhysicsTest, public ::testing::WithParamInterface<PassCase> {};

TEST_P(PassThroughTest, EnterAndExitFireOncePerOverlapOnBothSides) {
  const PassCase& c = GetParam();
  // Without gravity a dynamic mover stays on the line along x.
  Physics::gravity(vec3::zero);
  GameObject& still = Box("Still", {0, 0, 0}, {1, 1, 1}, 0, false, c.stillTrigger);
  GameObject& mover = Box("Mover", {-3, 0, 0}, {1, 1, 1}, 1, c.moverKinematic, c.moverTrigger);
  mover.GetComponent<BoxCollider>()->meetsStatic = c.meetsStatic;
  auto& stillLog = still.AddComponent<Recorder>();
  auto& moverLog = mover.AddComponent<Recorder>();
  // Runs from x = -3 to 2.9. Unit boxes overlap while their centres are less than 1 apart, so the
  // overlap starts near step 20 and ends near step 40, with steps to spare for a late or repeated
  // call.
  for (int i = 0; i < 60; ++i) {
    mover.transform().position({-3 + 0.1f * i, 0, 0});
    Steps(1);
  }
  for (Recorder* r : {&stillLog, &moverLog}) {
    EXPECT_EQ(r->Count("TriggerEnter"), c.expected);
    EXPECT_EQ(r->Count("TriggerExit"), c.expected);
    // Every case has a trigger on at least one side, so none may report a solid collision.
    EXPECT_EQ(r->Count("CollisionEnter"), 0);
  }
  // With no calls expected the logs are empty, and front() on an empty vector is undefined.
  if (c.expected) {
    EXPECT_EQ(stillLog.calls.front().other, "Mover");
    EXPECT_EQ(moverLog.calls.front().other, "Still");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Triggers, PassThroughTest,
    ::testing::Values(PassCase{"KinematicIntoStaticTrigger", true, false, true, 1},
                      PassCase{"KinematicTriggerOverStaticSolid", true, true, false, 0},
                      PassCase{"KinematicTriggerOverStaticSolidWhenAsked", true, true, false, 1, true},
                      PassCase{"KinematicTriggerIntoStaticTrigger", true, true, true, 0},
                      PassCase{"KinematicTriggerIntoStaticTriggerWhenAsked", true, true, true, 1, true},
                      PassCase{"DynamicTeleportedThroughTrigger", false, false, true, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// A walker: a kinematic body whose only collider is a trigger, moved by code.
TEST_F(PhysicsTest, AKinematicBodyWithOnlyATriggerMeetsBodiesAndTurnsSolidWhenGivenAShape) {
  Physics::gravity(vec3::zero);
  // The mass makes the car a dynamic body, so the walker's trigger meets it without meetsStatic
  // being set.
  GameObject& car = Box("Car", {0, 0, 0}, {1, 1, 1}, 1);
  GameObject& walker = Box("Walker", {-3, 0, 0}, {1, 1, 1}, 1, true, true);
  auto& carLog = car.AddComponent<Recorder>();
  for (int i = 0; i < 60; ++i) {
    walker.transform().position({-3 + 0.1f * i, 0, 0});
    Steps(1);
  }
  EXPECT_EQ(carLog.Count("TriggerEnter"), 1);
  EXPECT_EQ(carLog.Count("TriggerExit"), 1);
  EXPECT_EQ(carLog.Count("CollisionEnter"), 0);

  // Given a solid shape it is a body in the world again, wherever it goes next.
  walker.AddComponent<BoxCollider>();
  // The new shape gets a step at the old place, x = 2.9, before the move, so the ray below checks
  // that it follows the body.
  Steps(1);
  walker.transform().position({0, 0, 20});
  Steps(2);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 10, 20}, {0, -1, 0}, hit, 20));
  EXPECT_EQ(hit.rigidbody, walker.GetComponent<Rigidbody>());
}

TEST_F(PhysicsTest, TriggersWithoutABodyOnEitherSideStaySilent) {
  // Neither box gets a Rigidbody, since both have mass 0 and are not kinematic. The path is the
  // same as in the tests above, yet the overlap goes unreported.
  GameObject& coin = Box("Coin", {0, 0, 0}, {1, 1, 1}, 0, false, true);
  GameObject& wall = Box("Wall", {-3, 0, 0}, {1, 1, 1});
  auto& log = coin.AddComponent<Recorder>();
  for (int i = 0; i < 60; ++i) {
    wall.transform().position({-3 + 0.1f * i, 0, 0});
    Steps(1);
  }
  EXPECT_TRUE(log.calls.empty());
}

TEST_F(PhysicsTest, LandingCallsCollisionEnterOnceWithTheOtherSideAndImpactSpeed) {
  GameObject& ground = Ground();
  ground.tag("road");
  auto& groundLog = ground.AddComponent<Recorder>();
  // The ball's collider sits on a child: the body's object hears about it too.
  GameObject& ball = GameObject::Create("Ball");
  ball.transform().position({0, 5, 0});
  auto& ballLog = ball.AddComponent<Recorder>();
  GameObject& shell = GameObject::Create("Shell");
  // With false the shell keeps its local position of zero, so it sits at the ball's centre, 5 m
  // up.
  shell.transform().SetParent(&ball.transform(), false);
  shell.AddComponent<SphereCollider>().radius = 0.5f;
  auto& shellLog = shell.AddComponent<Recorder>();
  ball.AddComponent<Rigidbody>().mass = 2;
  Steps(150);

  // The sphere's centre falls from 5 to 0.5, its radius above the ground's top at 0. That is 4.5 m
  // and about 9.4 m/s; one step adds about 0.2 m/s, which the tolerance covers.
  const float impact = std::sqrt(2 * 9.81f * 4.5f);
  for (Recorder* r : {&ballLog, &shellLog}) {
    ASSERT_EQ(r->Count("CollisionEnter"), 1);
    const auto& call = r->calls.front();
    EXPECT_EQ(call.other, "Ground");
    // Each side gets its own velocity minus the other's, so the ball hears about -9.4 and the
    // ground +9.4. The normal flips in the same way.
    EXPECT_NEAR(call.relativeVelocity.y, -impact, 0.4f);
    EXPECT_GT(call.contacts, 0u);
    EXPECT_GT(call.normal.y, 0.9f);  // toward the ball
  }
  ASSERT_EQ(groundLog.Count("CollisionEnter"), 1);
  // The other side is named by the object holding the collider, not by the one holding the body.
  EXPECT_EQ(groundLog.calls.front().other, "Shell");
  EXPECT_NEAR(groundLog.calls.front().relativeVelocity.y, impact, 0.4f);
  EXPECT_LT(groundLog.calls.front().normal.y, -0.9f);
}

// Something happens to the coin while the car sits inside it.
struct LeaveCase {
  const char* name;
  std::function<void(GameObject& coin, Recorder& coinLog)> act;
  int carExits;   // exits the car hears
  int coinExits;  // exits the coin's (still running) behaviour hears
};

class LeaveTest : public PhysicsTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(LeaveTest, OverlapEndsWithoutStaleCalls) {
  Physics::gravity(vec3::zero);
  GameObject& coin = Box("Coin", {0, 0, 0}, {1, 1, 1}, 0, false, true);
  GameObject& car = Box("Car", {0.5f, 0, 0}, {1, 1, 1}, 0, true);
  auto& coinLog = coin.AddComponent<Recorder>();
  auto& carLog = car.AddComponent<Recorder>();
  Steps(2);
  ASSERT_EQ(carLog.Count("TriggerEnter"), 1);
  // Taken before the act, so that a call of any kind made afterwards shows up in the total.
  const std::size_t coinCalls = coinLog.calls.size();
  // The act may destroy the recorder, which leaves coinLog dangling. The Ref turns null in that
  // case, so the checks below go through it.
  Ref<Recorder> coinRef(&coinLog);
  GetParam().act(coin, coinLog);
  Steps(5);
  EXPECT_EQ(carLog.Count("TriggerExit"), GetParam().carExits);
  // Still the first enter: an overlap that goes on, as when just the behaviour is disabled, must
  // not be announced again.
  EXPECT_EQ(carLog.Count("TriggerEnter"), 1);
  if (Recorder* r = coinRef.get()) {
    EXPECT_EQ(r->calls.size(), coinCalls + GetParam().coinExits);
    EXPECT_EQ(r->Count("TriggerExit"), GetParam().coinExits);
  }
}

// Destroying the coin ends the overlap without a word to either side. Deactivating it silences its
// own recorder, so just the car hears the exit, while disabling the collider leaves both
// listening. Disabling the behaviour does not end the overlap, so the car hears no exit.
INSTANTIATE_TEST_SUITE_P(
    Triggers, LeaveTest,
    ::testing::Values(LeaveCase{"Destroyed", [](GameObject& c, Recorder&) { Runtime::Destroy(c); }, 0, 0},
                      LeaveCase{"Deactivated", [](GameObject& c, Recorder&) { c.SetActive(false); }, 1, 0},
                      LeaveCase{"ColliderDisabled",
                                [](GameObject& c, Recorder&) { c.GetComponent<BoxCollider>()->enabled(false); }, 1, 1},
                      LeaveCase{"BehaviourDisabled", [](GameObject&, Recorder& r) { r.enabled(false); }, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, CollectingACoinInsideTheCallbackEndsItCleanly) {
  Physics::gravity(vec3::zero);
  GameObject& car = Box("Car", {-3, 0, 0}, {1, 1, 1}, 0, true);
  auto& carLog = car.AddComponent<Recorder>();
  std::vector<Ref<Recorder>> coins;
  for (int i = 0; i < 3; ++i) {
    GameObject& coin = Box("Coin" + std::to_string(i), {float(i), 0, 0}, {0.5f, 0.5f, 0.5f}, 0, false, true);
    coins.emplace_back(&coin.AddComponent<Recorder>());
  }
  // Switches the coin off while its enter call is still being delivered, so the overlap has to end
  // in the middle of the notifications.
  carLog.onTriggerEnter = [](Collider& other) { other.gameObject().SetActive(false); };
  for (int i = 0; i < 60; ++i) {
    car.transform().position({-3 + 0.1f * i, 0, 0});
    Steps(1);
  }
  EXPECT_EQ(carLog.Count("TriggerEnter"), 3);
  EXPECT_EQ(carLog.Count("TriggerExit"), 3);
  // The coins are inactive by then, so their recorders miss the exit the car hears. They still
  // exist, which is why the Refs can be used without a null check.
  for (auto& c : coins) EXPECT_EQ(c->Count("TriggerExit"), 0);
}

}  // namespace
}  // namespace engine::testing
