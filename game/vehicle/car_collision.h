// What the city does to the car: solid hits cost hit points and throw up a crash effect
// (unless the shield is up), trigger pickups give coins (with a coin effect) and the
// shield, a struck pedestrian falls, and a traffic car waits while the player's car
// overlaps it.
#pragma once
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/physics/rigidbody.h"
#include "game/vehicle/car_health.h"
#include "game/vehicle/car_skill.h"

class CarCollision : public engine::Behaviour {
 public:
  // Tags of the city's objects, compared exactly.
  static inline const std::string kTagLose = "lose";
  static inline const std::string kTagBarrie = "barrie";
  static inline const std::string kTagCoin = "coin";
  static inline const std::string kTagShield = "shield";
  static inline const std::string kTagPerson = "person";
  static inline const std::string kTagCarTraffic = "cartraffic";
  static constexpr float kBarrieDamage = 30;
  static constexpr float kEffectHeight = 2;  // the crash effect, straight above the car

  engine::Ref<CarHealth> car_Health_Ref;
  engine::Ref<engine::Rigidbody> m_Car_Rigidbody_Ref;
  engine::Ref<CarSkill> car_Skill;

  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnCollisionExit(const engine::Collision& collision) override;
  void OnTriggerExit(engine::Collider& other) override;

 private:
  // The car's body is several colliders (rounded corners), so one thing it meets may
  // report a touch from each of them: only the first touch of a collider acts, and
  // only the last of them leaving does.
  struct Touch {
    engine::Ref<engine::Collider> other;
    int count = 0;
  };
  std::vector<Touch> touching_;
  bool FirstTouch(engine::Collider* other);
  bool LastLeave(engine::Collider* other);

  // The scene's skill object, else the one the accessor finds; null when there is none.
  CarSkill* Skill() const;
};
