// The runtime's state, shared by the files that implement it; not for other code.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <mutex>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"

namespace engine {

struct Runtime::Impl {
  // Held apart from `scenes`, so the unload loop in LoadSceneNow, which walks only that list, does
  // not reach it.
  std::unique_ptr<Scene> persistent = std::make_unique<Scene>("DontDestroyOnLoad", -1);
  std::vector<std::unique_ptr<Scene>> scenes;
  // Points into `scenes` without owning; while it is null, GetActiveScene takes the first scene,
  // creating one if there is none.
  Scene* active = nullptr;

  std::vector<Behaviour*> running;
  bool runningHasHoles = false;
  // Behaviours by the per-frame call they override: FixedUpdate, Update, LateUpdate, OnGUI.
  struct PhaseList {
    std::vector<Behaviour*> items;
    bool holes = false;
  };
  PhaseList phases[4];
  std::vector<Ref<Behaviour>> startQueue;

  struct Routine {
    CoroutineHandle id;
    Behaviour* owner;
    Coroutine::Handle handle;
    bool stopped = false;
  };
  std::vector<Routine> routines;
  // Starts at 1, so the initial 0 of runningRoutine differs from the first handle.
  CoroutineHandle nextRoutine = 1;
  CoroutineHandle runningRoutine = 0;

  // Refs rather than raw pointers: a Ref gives null once its object is gone, so an entry may
  // outlive what it names.
  std::vector<Ref<GameObject>> pendingDestroy;
  std::vector<Ref<Component>> pendingComponentDestroy;
  struct Delayed {
    double at;
    Ref<GameObject> object;
  };
  std::vector<Delayed> delayedDestroy;

  std::mutex queueMutex;
  std::vector<std::function<void()>> queue;

  struct System {
    Stage stage;
    std::string name;
    std::function<void()> run;
  };
  std::vector<System> systems;
  std::vector<std::function<void()>> resets;

  bool quit = false;
};

}  // namespace engine
