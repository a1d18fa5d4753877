// The runtime: owns the scenes, dispatches the lifecycle calls in one fixed order,
// runs the fixed-step loop, coroutines and deferred destruction.
//
// Order within a frame:
//   main-thread queue, Start of new behaviours,
//   0..8 fixed steps: FixedUpdate, systems of Stage::Physics (simulation, contacts and
//     triggers), fixed-step coroutines,
//   systems of Stage::PreUpdate (input), Update, systems of Stage::Update (tweens),
//   coroutines, LateUpdate, systems of Stage::LateUpdate,
//   systems of Stage::Render, OnGUI, systems of Stage::Present,
//   end of frame: due and pending destroys (OnDisable, OnDestroy), scene loads, systems
//     of Stage::EndOfFrame.
#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/coroutine.h"
#include "engine/core/math.h"

namespace engine {

class Behaviour;
class Component;
class GameObject;
class Scene;
class Transform;
struct SceneSource;

enum class Stage { Physics, PreUpdate, Update, LateUpdate, Render, Present, EndOfFrame };

class Runtime {
 public:
  // Advances one frame by `seconds` of real time.
  static void Step(float seconds);
  static void StepFrames(int frames, float seconds = 1.0f / 60.0f);
  // Runs frames on the real clock until Quit() is called, a stop signal arrives
  // (StopSignals) or `frames` have run (0: no limit), then calls `then`. In the browser
  // the browser's frame callback drives the frames instead, Run does not return, and
  // `then` runs when the loop ends (run_loop_web.cpp): it must not refer to the caller's
  // locals.
  static void Run(std::int64_t frames = 0, std::function<void()> then = {});
  static void Quit() { quitRequested() = true; }
  static bool& quitRequested();

  // Engine modules hook into the frame here; systems persist across Reset.
  static void AddSystem(Stage stage, std::string name, std::function<void()> system);
  static bool HasSystem(const std::string& name);

  // Hands a callback to the main thread; safe from any thread. Drained once a frame.
  static void Post(std::function<void()> callback);
  static void DrainMainThreadQueue();

  // Destroys every scene and all state, then runs every registered reset.
  static void Reset();
  // Static state elsewhere registers a reset here so that every test starts clean.
  static void OnReset(std::function<void()> reset);

  // Deferred destruction
  static void Destroy(GameObject& object, float delaySeconds = 0);
  static void Destroy(Component& component);
  static void DestroyImmediate(GameObject& object);
  static void DontDestroyOnLoad(GameObject& object);

  // The scene of objects that survive scene loads.
  static Scene& persistentScene();
  static const std::vector<Behaviour*>& runningBehaviours();

 private:
  friend class Behaviour;
  friend class GameObject;
  friend class Transform;
  friend class SceneManager;
  friend class ActiveRegistry;
  struct Impl;
  static Impl& impl();

  static void Frame(float seconds);
  static void RunStarts();
  static constexpr int kFixedPhase = 0, kUpdatePhase = 1, kLatePhase = 2, kGuiPhase = 3;
  static void Dispatch(int phase, void (Behaviour::*call)());
  static unsigned char& LearnedPhases(const Behaviour& b);
  static void Unsubscribe(Behaviour& b, int phase);
  static void RunCoroutines(bool fixedPhase);
  static void RunSystems(Stage stage);
  static void EndOfFrame();
  static void DestroyNow(GameObject& object);
  static void DestroyComponentNow(Component& component);
  static void Run(Behaviour& b);
  static void Halt(Behaviour& b);
  static CoroutineHandle StartCoroutine(Behaviour& owner, Coroutine routine);
  static void StopCoroutine(Behaviour& owner, CoroutineHandle handle);
  static void StopAllCoroutines(Behaviour& owner);
  static Scene& CreateScene(const std::string& name, int buildIndex);
  static void UnloadScene(Scene& scene);
  static void MoveToScene(GameObject& root, Scene& scene);
  // Removes the object from its scene's list; the caller owns it then.
  static std::unique_ptr<GameObject> TakeFromScene(GameObject& go);
  static void SceneManagerEndOfFrame();
  static void SceneManagerReset();
};

}  // namespace engine
