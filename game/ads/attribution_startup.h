// The attribution SDK's start-up: its developer key and app id come from the scene, and
// it is set up when the scene's services wake, before any attribution event is sent.
#pragma once
#include <string>

#include "engine/core/component.h"

class AttributionStartup : public engine::Behaviour {
 public:
  std::string devKey;
  std::string appId;

 protected:
  // Sets the SDK up once per run; a scene without a key or an app id is an error in the
  // log and leaves it as it is.
  void Awake() override;
};
