// What the city does to the car: solid hits cost hit points and throw up a crash effect
// (unless the shield is up), trigger pickups give coins (with a coin effect) and the
// shield, a struck pedestrian falls, and a traffic car waits while the player's car
// overlaps it.
#pragma once
#include <string>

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
  void OnTriggerExit(engine::Collider& other) override;

 private:
  // The scene's skill object, else the one the accessor finds; null when there is none.
  CarSkill* Skill() const;
};
