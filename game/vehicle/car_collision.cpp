/*
 * Sorts the car's physics contacts into damage, effects, pickups and calls on pedestrians and
 * traffic. Enter callbacks pass through FirstTouch and exit callbacks through LastLeave; both work
 * on the counts in touching_, so a collider met by several of the car's own is handled once. Solid
 * hits then go on to CarHealth, while triggers are told apart by the tag of their object.
 */
#include "game/vehicle/car_collision.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/runtime.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "game/city/car_taxi_interable.h"
#include "game/city/people_walking.h"
#include "game/city/spawner.h"
#include "game/base/level_events.h"
#include "game/base/scene_events.h"
#include "game/vehicle/car_sounds.h"

ENGINE_REFLECT(CarCollision) {
  type.Base<engine::Behaviour>();
  type.Field("car_Health_Ref", &CarCollision::car_Health_Ref)
      .Field("m_Car_Rigidbody_Ref", &CarCollision::m_Car_Rigidbody_Ref)
      .Field("car_Skill", &CarCollision::car_Skill);
}

CarSkill* CarCollision::Skill() const { return car_Skill ? car_Skill.get() : CarSkill::Instance(); }

// Counts how many of the car's colliders touch `other`: the first makes an entry with count 1 and
// returns true, a second raises it to 2 and returns false. A null collider cannot be tracked, so
// it counts as a first touch each time.
bool CarCollision::FirstTouch(engine::Collider* other) {
  std::erase_if(touching_, [](const Touch& t) { return !t.other; });  // destroyed since
  if (!other) return true;
  for (Touch& t : touching_)
    if (t.other.get() == other) return ++t.count == 1;
  touching_.push_back({engine::Ref<engine::Collider>(other), 1});
  return true;
}

// With two touches recorded, the first exit leaves 1 and returns false; the second removes the
// entry and returns true. A collider without an entry counts as gone.
bool CarCollision::LastLeave(engine::Collider* other) {
  for (auto it = touching_.begin(); it != touching_.end(); ++it)
    if (it->other.get() == other) {
      if (--it->count > 0) return false;
      touching_.erase(it);
      return true;
    }
  return true;
}

// Nothing acts on the end of a solid hit, but the count must drop, or the next crash into the same
// collider would be ignored.
void CarCollision::OnCollisionExit(const engine::Collision& collision) { LastLeave(collision.collider); }

void CarCollision::OnCollisionEnter(const engine::Collision& collision) {
  if (!FirstTouch(collision.collider)) return;
  engine::Log::Warning(collision.collider ? collision.collider->name() : std::string());
  if (CarSounds::Crash) CarSounds::Crash();
  const CarSkill* skill = Skill();
  // Tested after the log and the sound, so a shielded crash is still reported but shows no effect
  // and costs no hit points.
  if (skill && skill->IS_HAVE_SHIELD) return;
  Spawner::INSTANCE()->Create_Effect_Car_Collision(transform().position() + engine::Vector3(0, kEffectHeight, 0));
  if (!car_Health_Ref || !collision.gameObject) return;
  if (collision.gameObject->CompareTag(kTagLose)) {
    // CarHealth takes a fixed 60 whatever this speed is, so a missing body changes nothing.
    const float speed = m_Car_Rigidbody_Ref ? glm::length(m_Car_Rigidbody_Ref->velocity()) : 0.0f;
    car_Health_Ref->Take_Damge_By_Veloc(speed);
  } else if (collision.gameObject->CompareTag(kTagBarrie)) {
    car_Health_Ref->Take_Damge_Normal(kBarrieDamage);
  }
}

void CarCollision::OnTriggerEnter(engine::Collider& other) {
  if (!FirstTouch(&other)) return;
  engine::GameObject& object = other.gameObject();
  if (object.CompareTag(kTagCoin)) {
    const CarSkill* skill = Skill();
    SceneEvents::Publish(CoinPickedUp{skill && skill->IS_X2_COIN ? 2 : 1});
    // The effect needs the coin's position, so it comes before the coin is destroyed.
    Spawner::INSTANCE()->Create_Effect_Coin(object.transform().position());
    if (CarSounds::Coin) CarSounds::Coin();
    engine::Runtime::Destroy(object);
  } else if (object.CompareTag(kTagShield)) {
    if (CarSkill* skill = Skill()) skill->Use_Shield();
    engine::Runtime::Destroy(object);
  } else if (object.CompareTag(kTagPerson)) {
    if (auto* person = object.GetComponent<PeopleWalking>()) person->BiDa();
  } else if (object.CompareTag(kTagCarTraffic)) {
    if (auto* traffic = object.GetComponent<CarTaxiInterable>()) {
      engine::Log::Error("ok traffic");
      traffic->DeactiveCarTraffic();
    }
  }
}

void CarCollision::OnTriggerExit(engine::Collider& other) {
  if (!LastLeave(&other)) return;
  engine::GameObject& object = other.gameObject();
  if (!object.CompareTag(kTagCarTraffic)) return;
  if (auto* traffic = object.GetComponent<CarTaxiInterable>()) traffic->ActiveCarTraffic();
}
