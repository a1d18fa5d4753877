// The loading scene's animated dots: a highlight walks along the dots, and after its
// third pass the home scene starts to load, once; the dots keep running meanwhile.
#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"

class LoadingScene : public engine::Behaviour {
 public:
  static constexpr float kDotsPerSecond = 7;
  static constexpr const char* kHomeScene = "Home";

  std::vector<engine::Ref<engine::GameObject>> dots;  // in order
  float bigSize = 2;                                  // scale of the highlighted dot; the others have scale 1
  float dotIndex = 0;                                 // running position of the highlight
  int dotPlayTime = 0;                                // completed passes
  bool isLoading = false;

  // One frame of the highlight; starts the home load after three passes.
  void SetDotBig();
  // Loads "Home" asynchronously and waits until it is done.
  engine::Coroutine LoadMapScene();

 protected:
  void Update() override { SetDotBig(); }
};
