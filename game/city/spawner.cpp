/*
 * Turns scene templates into live objects. The public calls are thin: each picks a template and
 * passes its field name, as text for the log, to a helper. Create instantiates and turns an empty
 * or unloadable template into a logged null, CreateWith adds the search for one behaviour on the
 * new object, and CreateEffect adds a timed removal. The arrow has its own path because it is
 * placed under a parent instead of at a position. Calls that return a pointer can return null, so
 * callers must test it before use.
 */
#include "game/city/spawner.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/runtime.h"
#include "game/city/bad_car.h"
#include "game/city/hinge_joint_day.h"
#include "game/city/person_cake.h"
#include "game/city/person_taxi.h"

ENGINE_REFLECT(Spawner) {
  type.Base<engine::Behaviour>();
  type.Field("Template_Person_Cake", &Spawner::Template_Person_Cake)
      .Field("Template_Person_Taxi", &Spawner::Template_Person_Taxi)
      .Field("Template_Bad_Car", &Spawner::Template_Bad_Car)
      .Field("Template_Day_1", &Spawner::Template_Day_1)
      .Field("Template_Day_2", &Spawner::Template_Day_2)
      .Field("Template_Day_3", &Spawner::Template_Day_3)
      .Field("Template_People_Walking", &Spawner::Template_People_Walking)
      .Field("Template_Effect_Coin", &Spawner::Template_Effect_Coin)
      .Field("Template_Effect_Car_Collision", &Spawner::Template_Effect_Car_Collision)
      .Field("arrowGreenTemplate", &Spawner::arrowGreenTemplate);
}

// `field` serves the messages alone; the template is whatever `t` refers to, so the two must be
// kept in step at each call. Only SceneLoadError becomes a null here, and any other exception
// passes on to the caller.
engine::GameObject* Spawner::Create(const engine::Template& t, const char* field, const engine::Vector3& position,
                                    const engine::Quaternion& rotation) {
  if (!t) {
    engine::Log::Error(std::string("Spawner: no ") + field);
    return nullptr;
  }
  try {
    return &engine::Instantiate(t, position, rotation);
  } catch (const engine::SceneLoadError& e) {
    engine::Log::Error(std::string("Spawner: ") + field + " '" + t.name() + "' cannot be made: " + e.what());
    return nullptr;
  }
}

// T must be a type registered for reflection, since the error message reads its name from the type
// registry. The definition sits in this .cpp, so only code in it can instantiate the template for
// a new T.
template <class T>
T* Spawner::CreateWith(const engine::Template& t, const char* field, const engine::Vector3& position,
                       const engine::Quaternion& rotation) {
  engine::GameObject* go = Create(t, field, position, rotation);
  if (!go) return nullptr;
  T* component = go->GetComponent<T>();
  if (!component) {
    engine::Log::Error(std::string("Spawner: ") + field + " '" + t.name() + "' has no " +
                       engine::TypeRegistry::Find(typeid(T))->name);
    // The caller receives only null and could not remove the object itself, so it is destroyed
    // here rather than left in the scene. `component` is already null at this point, which lets
    // the one return below serve both outcomes.
    engine::Runtime::Destroy(*go);
  }
  return component;
}

PersonCake* Spawner::Create_Person_Cake(const engine::Vector3& position) {
  return CreateWith<PersonCake>(Template_Person_Cake, "Template_Person_Cake", position, engine::IdentityRotation());
}

PersonTaxi* Spawner::Create_Person_Go_Grab(const engine::Vector3& position) {
  return CreateWith<PersonTaxi>(Template_Person_Taxi, "Template_Person_Taxi", position, engine::IdentityRotation());
}

BadCar* Spawner::Create_Bad_Car(const engine::Vector3& position, const engine::Quaternion& rotation) {
  return CreateWith<BadCar>(Template_Bad_Car, "Template_Bad_Car", position, rotation);
}

HingeJointDay* Spawner::Create_Day1(const engine::Vector3& position, const engine::Quaternion& rotation) {
  return CreateWith<HingeJointDay>(Template_Day_1, "Template_Day_1", position, rotation);
}

HingeJointDay* Spawner::Create_Day2(const engine::Vector3& position, const engine::Quaternion& rotation) {
  return CreateWith<HingeJointDay>(Template_Day_2, "Template_Day_2", position, rotation);
}

HingeJointDay* Spawner::Create_Day3(const engine::Vector3& position, const engine::Quaternion& rotation) {
  return CreateWith<HingeJointDay>(Template_Day_3, "Template_Day_3", position, rotation);
}

engine::GameObject* Spawner::Create_People_Walking(const engine::Vector3& position,
                                                   const engine::Quaternion& rotation) {
  return Create(Template_People_Walking, "Template_People_Walking", position, rotation);
}

// The caller gets no handle to the effect. Its removal is booked only when Create succeeded, with
// a delay of kEffectSeconds, so an effect that could not be made needs no further handling.
void Spawner::CreateEffect(const engine::Template& t, const char* field, const engine::Vector3& position) {
  if (engine::GameObject* effect = Create(t, field, position, engine::IdentityRotation()))
    engine::Runtime::Destroy(*effect, kEffectSeconds);
}

void Spawner::Create_Effect_Coin(const engine::Vector3& position) {
  CreateEffect(Template_Effect_Coin, "Template_Effect_Coin", position);
}

void Spawner::Create_Effect_Car_Collision(const engine::Vector3& position) {
  CreateEffect(Template_Effect_Car_Collision, "Template_Effect_Car_Collision", position);
}

// Repeats Create's two checks, because Create always passes a position and rotation while this
// call passes a parent.
engine::GameObject* Spawner::CreateArrowGreenParticle(engine::Transform& Parent) {
  if (!arrowGreenTemplate) {
    engine::Log::Error("Spawner: no arrowGreenTemplate");
    return nullptr;
  }
  try {
    return &engine::Instantiate(arrowGreenTemplate, &Parent);
  } catch (const engine::SceneLoadError& e) {
    engine::Log::Error("Spawner: arrowGreenTemplate '" + arrowGreenTemplate.name() + "' cannot be made: " + e.what());
    return nullptr;
  }
}
