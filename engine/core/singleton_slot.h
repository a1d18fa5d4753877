// The set-up rule shared by the singleton bases whose first instance lives for the
// whole run: the first one set up takes the slot and survives scene loads; a later copy
// destroys its whole object.
#pragma once
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"

namespace engine {

template <class T> void KeepFirstInstance(Ref<T>& slot, T& self) {
  if (!slot) {
    slot = Ref<T>(&self);
    Runtime::DontDestroyOnLoad(self.gameObject());
  } else if (slot.get() != &self) {
    Runtime::Destroy(self.gameObject());
  }
}

}  // namespace engine
