// Creates the gameplay scene's run-time objects from templates: the errands' characters,
// the broken cars and their rope segments, pedestrians, the quest zone's green arrow
// particle and two short-lived effects. Positions are world positions. Each Create_
// returns null, with an error naming the template, when its template is missing or
// lacks the behaviour asked for.
#pragma once
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/scene_file.h"
#include "engine/core/transform.h"
#include "game/base/singleton.h"

class BadCar;
class HingeJointDay;
class PersonCake;
class PersonTaxi;

class Spawner : public BasicSingleton<Spawner> {
 public:
  static constexpr float kEffectSeconds = 1;  // an effect's life

  engine::Template Template_Person_Cake;
  engine::Template Template_Person_Taxi;
  engine::Template Template_Bad_Car;
  engine::Template Template_Day_1, Template_Day_2, Template_Day_3;
  engine::Template Template_People_Walking;
  engine::Template Template_Effect_Coin;
  engine::Template Template_Effect_Car_Collision;
  engine::Template arrowGreenTemplate;

  // Quest characters, facing the identity rotation.
  PersonCake* Create_Person_Cake(const engine::Vector3& position);
  PersonTaxi* Create_Person_Go_Grab(const engine::Vector3& position);
  // The broken car of a towing quest; it stays until the scene goes.
  BadCar* Create_Bad_Car(const engine::Vector3& position, const engine::Quaternion& rotation);
  // The tow rope's three segments, from the player's car back to the broken car.
  HingeJointDay* Create_Day1(const engine::Vector3& position, const engine::Quaternion& rotation);
  HingeJointDay* Create_Day2(const engine::Vector3& position, const engine::Quaternion& rotation);
  HingeJointDay* Create_Day3(const engine::Vector3& position, const engine::Quaternion& rotation);
  // A pedestrian.
  engine::GameObject* Create_People_Walking(const engine::Vector3& position, const engine::Quaternion& rotation);
  // Effects, facing the identity rotation, gone kEffectSeconds later.
  void Create_Effect_Coin(const engine::Vector3& position);
  void Create_Effect_Car_Collision(const engine::Vector3& position);
  // A new arrow particle placed as a child of `Parent`.
  engine::GameObject* CreateArrowGreenParticle(engine::Transform& Parent);

 private:
  engine::GameObject* Create(const engine::Template& t, const char* field, const engine::Vector3& position,
                             const engine::Quaternion& rotation);
  template <class T>
  T* CreateWith(const engine::Template& t, const char* field, const engine::Vector3& position,
                const engine::Quaternion& rotation);
  void CreateEffect(const engine::Template& t, const char* field, const engine::Vector3& position);
};
