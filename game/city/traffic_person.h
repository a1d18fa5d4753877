// The one entry point that spawns the errands' characters and remembers the current
// cake customer and pickup passenger. Positions are world positions: "house" is the
// zone's house point, "contact" its point beside the car. `call_Back` (may be empty) is
// the goal's: it opens the dialog when the character has reached the car.
#pragma once
#include <functional>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "game/city/person_cake.h"
#include "game/city/person_taxi.h"
#include "game/city/traffic_person_data_config.h"
#include "game/base/singleton.h"

class TrafficPerson : public BasicSingleton<TrafficPerson> {
 public:
  TrafficPersonDataConfig Traffic_Data_Config;
  engine::Ref<PersonCake> Current_Personcake;  // the cake customer spawned last
  engine::Ref<PersonTaxi> Current_Persontaxi;  // the passenger spawned last by a pickup

  // Cake pickup: a customer carrying a cake walks from the house to the car.
  void Make_Single_PersonServeCake_In_Quest(const engine::Vector3& house, const engine::Vector3& contact,
                                            std::function<void()> call_Back);
  // Cake delivery: a customer without a cake walks from the house to the car.
  void Make_Single_PersonGetCake_In_Quest(const engine::Vector3& house, const engine::Vector3& contact,
                                          std::function<void()> call_Back);
  // Passenger pickup: a passenger walks from the house to the car.
  void Make_Single_PersonGoUpCarGrab_In_Quest(const engine::Vector3& house, const engine::Vector3& contact,
                                              std::function<void()> call_Back);
  // Drop-off: a passenger walks from the car to the house; the quest advances on arrival.
  // The current pickup passenger is left as it is.
  void Make_Single_PersonGoDownCarGrab_In_Quest(const engine::Vector3& house, const engine::Vector3& contact);
};
