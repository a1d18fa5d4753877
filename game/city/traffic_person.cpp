/*
 * Sends one character on foot between a house and the car for each errand. Each method asks the
 * Spawner for a character at the start of the walk, then hands it the route and, on the way to the
 * car, the callback. The walks to the car keep their character in one reference for cakes and one
 * for passengers, where the next replaces it.
 */
#include "game/city/traffic_person.h"

#include "engine/core/reflection.h"
#include "game/city/spawner.h"
#include "game/base/level_events.h"
#include "game/base/scene_events.h"

ENGINE_REFLECT(TrafficPerson) {
  type.Base<engine::Behaviour>();
  type.Field("Traffic_Data_Config", &TrafficPerson::Traffic_Data_Config);
}

namespace {
// Without a character (the spawner has logged why) the errand goes on as if it had
// arrived, so the level is not left waiting for ever with the car stopped.
void GoOnWithout(const std::function<void()>& arrived) {
  if (arrived) arrived();
}
}  // namespace

void TrafficPerson::Make_Single_PersonServeCake_In_Quest(const engine::Vector3& house, const engine::Vector3& contact,
                                                         std::function<void()> call_Back) {
  PersonCake* person = Spawner::INSTANCE()->Create_Person_Cake(house);
  // The check comes before the callback is moved into the walk, so the fallback still has it to
  // call.
  if (!person) return GoOnWithout(call_Back);
  person->DiGiao(house, contact, std::move(call_Back));
  Current_Personcake = engine::Ref<PersonCake>(person);
}

void TrafficPerson::Make_Single_PersonGetCake_In_Quest(const engine::Vector3& house, const engine::Vector3& contact,
                                                       std::function<void()> call_Back) {
  PersonCake* person = Spawner::INSTANCE()->Create_Person_Cake(house);
  if (!person) return GoOnWithout(call_Back);
  person->DiNhan(house, contact, std::move(call_Back));
  Current_Personcake = engine::Ref<PersonCake>(person);
}

void TrafficPerson::Make_Single_PersonGoUpCarGrab_In_Quest(const engine::Vector3& house, const engine::Vector3& contact,
                                                           std::function<void()> call_Back) {
  PersonTaxi* person = Spawner::INSTANCE()->Create_Person_Go_Grab(house);
  if (!person) return GoOnWithout(call_Back);
  person->DiDenXe(house, contact, std::move(call_Back));
  Current_Persontaxi = engine::Ref<PersonTaxi>(person);
}

void TrafficPerson::Make_Single_PersonGoDownCarGrab_In_Quest(const engine::Vector3& house,
                                                             const engine::Vector3& contact) {
  // This walk runs the other way, so the character starts at the contact point and DiVe needs only
  // the house.
  PersonTaxi* person = Spawner::INSTANCE()->Create_Person_Go_Grab(contact);
  // No callback comes in here, so the fallback publishes DropOffDone itself and the quest can
  // advance.
  if (!person) return GoOnWithout([] { SceneEvents::Publish(DropOffDone{}); });
  person->DiVe(house);
}
