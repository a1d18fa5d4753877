// Gives a person model one of its looks at random when it starts: the looks are hidden
// objects of the template and one of the first nine is shown.
#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"

class PersonSkin : public engine::Behaviour {
 public:
  static constexpr int kLooks = 9;  // looks drawn from; later entries are never shown
  std::vector<engine::Ref<engine::GameObject>> Array_GO_Person_Skin;

  void Random_Skin();

 protected:
  void Start() override { Random_Skin(); }
};
