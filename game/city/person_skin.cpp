/*
 * Shows one randomly drawn look of a person model. The other entries are not touched, so they have
 * to start out hidden.
 */
#include "game/city/person_skin.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/reflection.h"

ENGINE_REFLECT(PersonSkin) {
  type.Base<engine::Behaviour>();
  type.Field("Array_GO_Person_Skin", &PersonSkin::Array_GO_Person_Skin).Method("Random_Skin", &PersonSkin::Random_Skin);
}

void PersonSkin::Random_Skin() {
  const int size = static_cast<int>(Array_GO_Person_Skin.size());
  if (size < kLooks)
    engine::Log::Error("PersonSkin on '" + gameObject().name() + "': " + std::to_string(size) + " looks, needs " +
                       std::to_string(kLooks) + "; drawing from those there are");
  // A short list is still used: 4 looks give a draw from 1 to 4, while 12 give 1 to 9.
  const int choices = std::min(size, kLooks);
  if (choices == 0) return;
  const int drawn = engine::Random::Range(1, choices + 1);  // 1 .. choices
  if (engine::GameObject* look = Array_GO_Person_Skin[static_cast<std::size_t>(drawn - 1)].get()) look->SetActive(true);
}
