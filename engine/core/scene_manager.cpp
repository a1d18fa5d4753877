#include <algorithm>
#include <optional>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/runtime_impl.h"
#include "engine/core/scene.h"
#include "engine/core/scene_file.h"
#include "engine/core/time.h"

namespace engine {

Scene::~Scene() = default;

std::vector<GameObject*> Scene::GetRootGameObjects() const {
  std::vector<GameObject*> roots;
  for (auto& o : objects_)
    if (!o->transform().parent()) roots.push_back(o.get());
  return roots;
}

namespace {
struct Loading {
  int index;
  std::optional<AsyncOperation> async;  // empty for a load at the end of the frame
  int frames = 0;
};
struct SceneState {
  std::vector<SceneSource> build;
  std::optional<Loading> pending;
  std::vector<std::function<void(Scene&)>> loaded, unloaded;
};
SceneState& state() {
  static SceneState s;
  return s;
}

int IndexOf(const std::string& name) {
  auto& b = state().build;
  for (std::size_t i = 0; i < b.size(); ++i)
    if (b[i].name == name) return static_cast<int>(i);
  return -1;
}
}  // namespace

int SceneManager::AddToBuild(SceneSource source) {
  state().build.push_back(std::move(source));
  return static_cast<int>(state().build.size()) - 1;
}
void SceneManager::ClearBuild() { state().build.clear(); }
int SceneManager::sceneCountInBuildSettings() { return static_cast<int>(state().build.size()); }

void SceneManager::OnSceneLoaded(std::function<void(Scene&)> cb) { state().loaded.push_back(std::move(cb)); }
void SceneManager::OnSceneUnloaded(std::function<void(Scene&)> cb) { state().unloaded.push_back(std::move(cb)); }

// Does not fail when nothing is loaded: it falls back to the first scene, or creates an empty one
// whose index -1 stands for no place in the build.
Scene& SceneManager::GetActiveScene() {
  auto& i = Runtime::impl();
  if (!i.active) {
    if (i.scenes.empty()) Runtime::CreateScene("Untitled", -1);
    i.active = i.scenes.front().get();
  }
  return *i.active;
}

Scene* SceneManager::GetSceneByName(const std::string& name) {
  for (auto& s : Runtime::impl().scenes)
    if (s->name() == name) return s.get();
  return nullptr;
}

void SceneManager::LoadScene(const std::string& name) {
  const int index = IndexOf(name);
  if (index < 0) {
    Log::Error("Scene '" + name + "' couldn't be loaded because it has not been added to the build");
    return;
  }
  LoadScene(index);
}

void SceneManager::LoadScene(int buildIndex) {
  // A bad index is only logged, and a request made earlier stays pending.
  if (buildIndex < 0 || buildIndex >= sceneCountInBuildSettings()) {
    Log::Error("Scene with build index " + std::to_string(buildIndex) + " is not in the build");
    return;
  }
  state().pending = Loading{buildIndex, std::nullopt};
}

AsyncOperation SceneManager::LoadSceneAsync(const std::string& name) {
  AsyncOperation op;
  const int index = IndexOf(name);
  if (index < 0) {
    Log::Error("Scene '" + name + "' couldn't be loaded because it has not been added to the build");
    return op;
  }
  state().pending = Loading{index, op};
  return op;
}

Scene& SceneManager::LoadSceneNow(const std::string& name) {
  const int index = IndexOf(name);
  if (index < 0) throw SceneLoadError("scene '" + name + "' has not been added to the build");
  auto& i = Runtime::impl();
  const SceneSource source = state().build[static_cast<std::size_t>(index)];
  Scene* previous = i.active;
  Scene& scene = Runtime::CreateScene(source.name, index);
  // Read the new scene first, so that a broken file leaves the old one playing; the old
  // scenes go before the new one's objects wake, so that none of them finds an object
  // of the scene it replaces (a level's driver would place the old scene's car).
  i.active = &scene;
  bool oldGone = false;
  auto unloadOthers = [&] {
    oldGone = true;
    std::vector<Scene*> old;
    for (auto& s : i.scenes)
      if (s.get() != &scene) old.push_back(s.get());
    for (Scene* s : old) {
      for (auto& cb : state().unloaded) cb(*s);
      Runtime::UnloadScene(*s);
    }
    i.active = &scene;
  };
  try {
    if (!source.file.empty()) SceneFile::LoadInto(scene, Assets::root() / source.file, unloadOthers);
  } catch (...) {
    Runtime::UnloadScene(scene);
    i.active = oldGone ? nullptr : previous;  // once the old scenes are gone, none is active
    throw;
  }
  if (source.file.empty()) unloadOthers();
  if (source.build) source.build(scene);
  for (auto& cb : state().loaded) cb(scene);
  return scene;
}

void Runtime::SceneManagerEndOfFrame() {
  auto& s = state();
  if (!s.pending) return;
  Loading& l = *s.pending;
  if (l.async) {
    // Progress climbs over a few frames and waits at 0.9 until activation is allowed.
    l.frames++;
    l.async->SetProgress(std::min(0.9f, 0.3f * static_cast<float>(l.frames)));
    if (l.async->progress() < 0.9f || !l.async->allowSceneActivation()) return;
  }
  Loading done = std::move(*s.pending);
  s.pending.reset();
  const std::string name = s.build[static_cast<std::size_t>(done.index)].name;
  try {
    SceneManager::LoadSceneNow(name);
    // The new scene's fixed steps start in step with its first frame, whatever the
    // scene before left over: a level plays the same after a load as from a fresh start.
    Time::state().accumulator = 0;
  } catch (const std::exception& e) {
    Log::Error(std::string("Scene '") + name + "' failed to load: " + e.what());
  }
  if (done.async) done.async->Complete();
}

void Runtime::SceneManagerReset() {
  auto& s = state();
  // Load and unload callbacks are registered once by modules and stay.
  s.pending.reset();
  s.build.clear();
}

}  // namespace engine
