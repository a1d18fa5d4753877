// Real Bullet worlds for the physics tests: a fresh runtime per test, a ground, boxes,
// a four-wheeled car, and a behaviour that records what it is told.
#pragma once
#include <cmath>
#include <string>
#include <vector>

#include "support/engine_test_fixture.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"

namespace engine::testing {

inline bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Remembers every notification, by the other side's name.
class Recorder : public Behaviour {
 public:
  struct Call {
    std::string kind, other;
    Vector3 relativeVelocity{0, 0, 0};
    std::size_t contacts = 0;
    Vector3 normal{0, 0, 0};
  };
  std::vector<Call> calls;
  std::function<void(Collider&)> onTriggerEnter;  // optional reaction

  int Count(const std::string& kind) const {
    int n = 0;
    for (auto& c : calls) n += c.kind == kind;
    return n;
  }
  void OnCollisionEnter(const Collision& c) override {
    calls.push_back({"CollisionEnter", c.collider->name(), c.relativeVelocity, c.contacts.size(),
                     c.contacts.empty() ? vec3::zero : c.contacts.front().normal});
  }
  void OnCollisionExit(const Collision& c) override { calls.push_back({"CollisionExit", c.collider->name()}); }
  void OnTriggerEnter(Collider& other) override {
    calls.push_back({"TriggerEnter", other.name()});
    if (onTriggerEnter) onTriggerEnter(other);
  }
  void OnTriggerExit(Collider& other) override { calls.push_back({"TriggerExit", other.name()}); }
};

class PhysicsTest : public EngineTest {
 protected:
  static constexpr float kStep = 0.02f;  // one fixed step per frame

  static void Steps(int n) { Runtime::StepFrames(n, kStep); }

  static GameObject& Ground(float size = 400) {
    GameObject& g = GameObject::Create("Ground");
    g.transform().position({0, -0.5f, 0});
    g.AddComponent<BoxCollider>().size = {size, 1, size};
    return g;
  }

  // A box; with `mass` > 0 a dynamic body, with mass 0 static, kinematic when asked.
  static GameObject& Box(const std::string& name, const Vector3& pos, const Vector3& size, float mass = 0,
                         bool kinematic = false, bool trigger = false) {
    GameObject& go = GameObject::Create(name);
    go.transform().position(pos);
    auto& box = go.AddComponent<BoxCollider>();
    box.size = size;
    box.isTrigger = trigger;
    if (mass > 0 || kinematic) {
      auto& rb = go.AddComponent<Rigidbody>();
      rb.mass = mass > 0 ? mass : 1;
      rb.isKinematic = kinematic;
    }
    return go;
  }

  struct Car {
    GameObject* root = nullptr;
    Rigidbody* body = nullptr;
    WheelCollider* wheels[4] = {};  // front-left, front-right, rear-left, rear-right

    void Drive(float motor, float brake = 0, float steer = 0) const {
      for (int i = 0; i < 4; ++i) {
        wheels[i]->motorTorque = motor;
        wheels[i]->brakeTorque = brake;
        if (i < 2) wheels[i]->steerAngle = steer;
      }
    }
    Vector3 position() const { return root->transform().position(); }
    Vector3 forward() const { return root->transform().forward(); }
  };

  // A 1000 kg car facing +z with its wheels on children, as the game's cars are built.
  static Car MakeCar(const Vector3& pos = {0, 0.5f, 0}) {
    Car car;
    car.root = &GameObject::Create("Car");
    car.root->transform().position(pos);
    auto& body = car.root->AddComponent<BoxCollider>();
    body.size = {1.8f, 0.6f, 4};
    body.center = {0, 0.7f, 0};
    car.body = &car.root->AddComponent<Rigidbody>();
    car.body->mass = 1000;
    car.body->centerOfMass = {0, 0.3f, 0};
    const Vector3 at[4] = {{-0.8f, 0.35f, 1.3f}, {0.8f, 0.35f, 1.3f}, {-0.8f, 0.35f, -1.3f}, {0.8f, 0.35f, -1.3f}};
    for (int i = 0; i < 4; ++i) {
      GameObject& w = GameObject::Create("Wheel" + std::to_string(i));
      w.transform().SetParent(&car.root->transform(), false);
      w.transform().localPosition(at[i]);
      car.wheels[i] = &w.AddComponent<WheelCollider>();
      car.wheels[i]->radius = 0.35f;
    }
    return car;
  }
};

}  // namespace engine::testing
