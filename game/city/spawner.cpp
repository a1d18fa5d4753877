#include "game/city/spawner.h"

#include "engine/core/log.h"
#include "engine/core/reflection.h"

ENGINE_REFLECT(Spawner) {
  type.Base<engine::Behaviour>();
  type.Field("arrowGreenTemplate", &Spawner::arrowGreenTemplate);
}

engine::GameObject* Spawner::CreateArrowGreenParticle(engine::Transform& Parent) {
  if (!arrowGreenTemplate) {
    engine::Log::Error("Spawner: no arrowGreenTemplate");
    return nullptr;
  }
  return &engine::Instantiate(arrowGreenTemplate, &Parent);
}
