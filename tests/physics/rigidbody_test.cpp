/*
 * Checks how rigid bodies move, respond to forces, switch between kinematic and dynamic, and load
 * from scene data. The motion tests set up a body, run fixed steps of 0.02 s and compare pose or
 * velocity with values worked out by hand, so 50 steps stand for one second. RunScene builds a
 * complete driving scene that one test plays twice to compare the traces byte for byte. The last
 * two tests go through the component fields instead, one filling them from JSON and one giving
 * them bad values and reading the log.
 */
#include <cstring>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_file.h"
#include "engine/physics/hinge_joint.h"
#include "physics_fixture.h"

namespace engine::testing {
namespace {

TEST_F(PhysicsTest, KinematicBodySetToAPoseStaysThereAndPushesDynamicOnes) {
  Ground();
  GameObject& pusher = Box("Pusher", {-3, 0.5f, 0}, {1, 1, 1}, 0, true);
  GameObject& crate = Box("Crate", {0, 0.5f, 0}, {1, 1, 1}, 10);
  const Quaternion turn = AngleAxis(30, vec3::up);
  // The turn is requested once and has to survive all the later position moves, which is checked
  // at the end.
  pusher.GetComponent<Rigidbody>()->MoveRotation(turn);
  Steps(20);
  EXPECT_EQ(pusher.transform().position(), Vector3(-3, 0.5f, 0));  // gravity does not touch it
  for (int i = 0; i < 100; ++i) {
    // Each step advances 5 cm, or 2.5 m/s at 0.02 s a step. The last target is -3 + 0.05 * 99 =
    // 1.95, well past where the crate started.
    pusher.GetComponent<Rigidbody>()->MovePosition({-3 + 0.05f * i, 0.5f, 0});
    Steps(1);
    // Compared exactly: a kinematic body must report the pose it was given, with no drift from the
    // simulation.
    EXPECT_EQ(pusher.transform().position(), Vector3(-3 + 0.05f * i, 0.5f, 0));
  }
  // This compares the quaternions component by component, so the same turn with its sign flipped
  // would fail.
  EXPECT_LT(glm::length(pusher.transform().rotation() - turn), 1e-6f);
  EXPECT_GT(crate.transform().position().x, 1.0f);  // pushed out of the way
}

TEST_F(PhysicsTest, VelocitiesReadAndWriteAndTorqueImpulseSpins) {
  Physics::gravity(vec3::zero);
  GameObject& ball = GameObject::Create("Ball");
  ball.AddComponent<SphereCollider>().radius = 1;
  auto& rb = ball.AddComponent<Rigidbody>();
  rb.mass = 2;
  // Any damping would eat into the spin that is measured below.
  rb.angularDrag = 0;
  rb.velocity({3, 0, 0});
  EXPECT_EQ(rb.velocity(), Vector3(3, 0, 0));
  // One second at 3 m/s, hence x = 3.
  Steps(50);
  EXPECT_NEAR(ball.transform().position().x, 3.0f, 1e-3f);
  // A solid ball of 2 kg and 1 m: I = 0.8 kg m^2.
  rb.AddTorque({0, 0.8f, 0}, ForceMode::Impulse);
  // 0.8 / 0.8 = 1 rad/s. It is read before any step, so an impulse has to show in the velocity at
  // once.
  EXPECT_NEAR(rb.angularVelocity().y, 1.0f, 0.05f);
  Steps(1);
  // 1 rad/s for 0.02 s is about 1.15 degrees.
  EXPECT_GT(glm::degrees(glm::angle(ball.transform().rotation())), 0.5f);
  rb.AddForce({0, 0, 4}, ForceMode::Impulse);
  // 4 N s on 2 kg adds 2 m/s, again without a step in between.
  EXPECT_NEAR(rb.velocity().z, 2.0f, 1e-4f);
}

struct DragCase {
  float drag;
  float expected;  // speed after one second from 10 m/s
};

class DragTest : public PhysicsTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(DragTest, DragSlowsTheBody) {
  Physics::gravity(vec3::zero);
  GameObject& go = Box("Puck", {0, 0, 0}, {1, 1, 1}, 1);
  auto& rb = *go.GetComponent<Rigidbody>();
  rb.drag = GetParam().drag;
  rb.velocity({10, 0, 0});
  Steps(50);
  EXPECT_NEAR(glm::length(rb.velocity()), GetParam().expected, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Physics, DragTest,
                         ::testing::Values(DragCase{0, 10}, DragCase{1, 10 * std::pow(1 / 1.02f, 50.0f)},
                                           DragCase{-1, 10}));

TEST_F(PhysicsTest, CentreOfMassIsLocalAndForcesThroughItDoNotTurn) {
  Physics::gravity(vec3::zero);
  GameObject& go = Box("Plank", {1, 0, 0}, {4, 0.2f, 0.2f}, 1);
  go.transform().rotation(AngleAxis(90, vec3::up));
  auto& rb = *go.GetComponent<Rigidbody>();
  rb.centerOfMass = {1.5f, 0, 0};
  Steps(1);
  // The quarter turn about up carries local +x to world -z, so the offset (1.5, 0, 0) becomes (0,
  // 0, -1.5) and is added to the position (1, 0, 0).
  EXPECT_LT(Distance(rb.worldCenterOfMass(), {1, 0, -1.5f}), 1e-5f);
  rb.AddForce({0, 10, 0}, ForceMode::Impulse);
  Steps(10);
  EXPECT_LT(glm::length(rb.angularVelocity()), 1e-5f);
  // The transform's position is 1.5 m from the centre of mass, so the same impulse now has a lever
  // arm and must spin the plank.
  rb.AddForceAtPosition({0, 10, 0}, go.transform().position(), ForceMode::Impulse);
  EXPECT_GT(glm::length(rb.angularVelocity()), 0.1f);
}

TEST_F(PhysicsTest, DynamicBodyMovedByCodeTeleportsAndKeepsItsVelocity) {
  Physics::gravity(vec3::zero);
  GameObject& go = Box("Car", {0, 0, 0}, {1, 1, 1}, 1);
  auto& rb = *go.GetComponent<Rigidbody>();
  rb.velocity({0, 0, 5});
  Steps(5);
  go.transform().position({100, 0, 0});
  Steps(1);
  EXPECT_NEAR(go.transform().position().x, 100.0f, 1e-4f);
  // The written pose replaces the 0.5 m travelled before it, and the one step after it adds 5 *
  // 0.02 = 0.1.
  EXPECT_NEAR(go.transform().position().z, 0.1f, 1e-4f);
  EXPECT_NEAR(rb.velocity().z, 5.0f, 1e-4f);
}

TEST_F(PhysicsTest, KinematicSwitchFreezesAndReleasesTheBody) {
  Ground();
  GameObject& go = Box("Broken", {0, 3, 0}, {1, 1, 1}, 50);
  auto& rb = *go.GetComponent<Rigidbody>();
  Steps(10);
  rb.isKinematic = true;
  // Written straight to the transform while kinematic, so the body must take this pose and hold
  // it, hanging in the air, for the 30 steps that follow.
  go.transform().SetPositionAndRotation({5, 2, 5}, AngleAxis(45, vec3::up));
  Steps(30);
  EXPECT_EQ(go.transform().position(), Vector3(5, 2, 5));
  rb.isKinematic = false;
  // Two seconds, ample for a drop of 1.5 m. At rest the centre is half the box's height above the
  // ground.
  Steps(100);
  EXPECT_NEAR(go.transform().position().y, 0.5f, 0.05f);  // fell and landed
}

// Drives a car with some steering, drops crates on it and pulls a towed box; returns
// every position of every step.
std::vector<Vector3> RunScene() {
  // Holds six entries per frame, the car and then the five crates, so 200 frames give 1200.
  // Callers that index into it depend on this order.
  std::vector<Vector3> trace;
  GameObject& ground = GameObject::Create("Ground");
  // Half the slab's thickness below zero, which puts its top at y = 0.
  ground.transform().position({0, -0.5f, 0});
  ground.AddComponent<BoxCollider>().size = {200, 1, 200};
  GameObject& car = GameObject::Create("Car");
  car.transform().position({0, 0.5f, 0});
  car.AddComponent<BoxCollider>().size = {1.8f, 0.6f, 4};
  car.AddComponent<Rigidbody>().mass = 1000;
  std::vector<WheelCollider*> wheels;
  for (int i = 0; i < 4; ++i) {
    GameObject& w = GameObject::Create("Wheel");
    w.transform().SetParent(&car.transform(), false);
    // Odd indices go to the right side and the first two to the front axle, so wheel 0 is front
    // left and wheel 3 is rear right. The steering below relies on the front pair coming first.
    w.transform().localPosition({i % 2 ? 0.8f : -0.8f, 0.0f, i < 2 ? 1.3f : -1.3f});
    wheels.push_back(&w.AddComponent<WheelCollider>());
    wheels.back()->radius = 0.35f;
  }
  std::vector<Transform*> crates;
  for (int i = 0; i < 5; ++i) {
    GameObject& c = GameObject::Create("Crate");
    // Staggered in all three axes, from (0, 3, 0) to (1.2, 7, 0.8), so the crates come down one
    // after another and off centre.
    c.transform().position({0.3f * i, 3.0f + i, 0.2f * i});
    c.AddComponent<BoxCollider>().size = {0.5f, 0.5f, 0.5f};
    c.AddComponent<Rigidbody>().mass = 5;
    crates.push_back(&c.transform());
  }
  // Four seconds in all: 2.4 s under power, then braking. Inputs depend only on the frame number,
  // which keeps the two runs identical.
  for (int frame = 0; frame < 200; ++frame) {
    for (int i = 0; i < 4; ++i) {
      wheels[i]->motorTorque = frame < 120 ? 500.0f : 0.0f;
      wheels[i]->brakeTorque = frame < 120 ? 0.0f : 2000.0f;
      if (i < 2) wheels[i]->steerAngle = 15 * std::sin(frame * 0.05f);
    }
    Runtime::Step(0.02f);
    trace.push_back(car.transform().position());
    for (Transform* c : crates) trace.push_back(c->position());
  }
  return trace;
}

TEST_F(PhysicsTest, SameSceneAndInputsGiveTheSameMotionBitForBit) {
  const std::vector<Vector3> first = RunScene();
  // Without a fresh start the second run would share its world with the first run's car and
  // crates.
  Runtime::Reset();
  const std::vector<Vector3> second = RunScene();
  // Must hold before the comparison below, which reads first.size() elements from both buffers.
  ASSERT_EQ(first.size(), second.size());
  // Comparing bytes leaves no tolerance: even 0 and -0 would count as different.
  EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(Vector3)), 0);
  // The sixth entry from the end is the car's position in the last frame. Two runs in which
  // nothing moved would also match, and this rules them out.
  EXPECT_GT(glm::length(first[first.size() - 6]), 1.0f);  // the car did go somewhere
}

TEST_F(PhysicsTest, SceneFilesCreateTheComponentsWithTheirFields) {
  // The hinge's connectedBody is the id of the very object it sits on, so the reference has to
  // resolve while that object is being built. The friction objects give only a stiffness, to show
  // that the other values keep their defaults.
  const Json scene = Json::parse(R"({
    "id": "car", "name": "Car",
    "components": [
      {"type": "Rigidbody", "fields": {"mass": 900, "drag": 0.1, "isKinematic": true,
                                        "centerOfMass": [0, -0.2, 0], "constraints": "FreezeRotation"}},
      {"type": "BoxCollider", "fields": {"size": [2, 1, 4], "center": [0, 0.5, 0], "isTrigger": true}},
      {"type": "CapsuleCollider", "fields": {"radius": 0.3, "height": 1.5, "direction": 2}},
      {"type": "SphereCollider", "fields": {"radius": 0.7}},
      {"type": "HingeJoint", "fields": {"connectedBody": "car", "axis": [0, 1, 0], "useLimits": true,
                                         "limits": {"min": -30, "max": 45}}}
    ],
    "children": [{"name": "Wheel", "components": [{"type": "WheelCollider", "fields": {
      "radius": 0.4, "suspensionDistance": 0.2, "suspensionSpring": {"spring": 30000, "damper": 3000, "targetPosition": 0.4},
      "forwardFriction": {"stiffness": 1.5}, "sidewaysFriction": {"stiffness": 2}, "motorTorque": 10,
      "brakeTorque": 5, "steerAngle": 12}}]}]
  })");
  GameObject& go = SceneFile::Build(scene, SceneManager::GetActiveScene(), nullptr, "test");
  auto* rb = go.GetComponent<Rigidbody>();
  // The checks below dereference rb, so a missing body has to end the test here.
  ASSERT_NE(rb, nullptr);
  EXPECT_EQ(rb->mass, 900);
  EXPECT_FLOAT_EQ(rb->drag, 0.1f);
  EXPECT_TRUE(rb->isKinematic);
  EXPECT_EQ(rb->centerOfMass, Vector3(0, -0.2f, 0));
  EXPECT_EQ(rb->constraints, RigidbodyConstraints::FreezeRotation);
  auto* box = go.GetComponent<BoxCollider>();
  EXPECT_EQ(box->size, Vector3(2, 1, 4));
  EXPECT_TRUE(box->isTrigger);
  EXPECT_EQ(go.GetComponent<CapsuleCollider>()->direction, 2);
  EXPECT_FLOAT_EQ(go.GetComponent<SphereCollider>()->radius, 0.7f);
  auto* hinge = go.GetComponent<HingeJoint>();
  // The id resolves to the Rigidbody component on that object, not to the object itself.
  EXPECT_EQ(hinge->connectedBody.get(), rb);
  EXPECT_EQ(hinge->limits.max, 45);
  auto* wheel = go.transform().Find("Wheel")->gameObject().GetComponent<WheelCollider>();
  EXPECT_EQ(wheel->suspensionSpring.spring, 30000);
  EXPECT_FLOAT_EQ(wheel->suspensionSpring.targetPosition, 0.4f);
  EXPECT_FLOAT_EQ(wheel->sidewaysFriction.stiffness, 2);
  EXPECT_FLOAT_EQ(wheel->forwardFriction.asymptoteValue, 0.5f);  // untouched default
  EXPECT_EQ(wheel->steerAngle, 12);
  Steps(2);  // and the world takes them (a body jointed to itself lets it be)
  EXPECT_EQ(box->attachedRigidbody(), rb);
  // The wheel is on a child without a body, so it has to find the one on its parent.
  EXPECT_EQ(wheel->attachedRigidbody(), rb);
}

TEST_F(PhysicsTest, BadShapesAndMassesAreReportedAndLeftOut) {
  // Opened before the components exist, so that no report can slip past it.
  Log::Capture log;
  GameObject& go = GameObject::Create("Odd");
  go.AddComponent<BoxCollider>().size = {std::numeric_limits<float>::quiet_NaN(), 1, 1};
  go.AddComponent<CapsuleCollider>().direction = 7;
  go.AddComponent<Rigidbody>().mass = -5;
  Steps(3);
  // Three steps run but the count is one: a bad value is reported once, not on each step.
  EXPECT_EQ(log.Count("BoxCollider on 'Odd': its size is not a finite number"), 1u);
  EXPECT_EQ(log.Count("CapsuleCollider on 'Odd': direction 7 is not 0 (x), 1 (y) or 2 (z)"), 1u);
  EXPECT_EQ(log.Count("Rigidbody on 'Odd': mass -5"), 1u);
  EXPECT_TRUE(Finite(go.transform().position()));
  // The body still falls although both of its shapes were left out and its mass was refused.
  EXPECT_LT(go.transform().position().y, 0.0f);  // a 1 kg body falling
}

}  // namespace
}  // namespace engine::testing
