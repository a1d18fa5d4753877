// A scene owns its objects. Scenes have names and build indices and are loaded
// through the SceneManager.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/coroutine.h"

namespace engine {

class GameObject;

class Scene {
 public:
  Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}
  ~Scene();
  const std::string& name() const { return name_; }
  int buildIndex() const { return buildIndex_; }
  std::vector<GameObject*> GetRootGameObjects() const;
  std::size_t objectCount() const { return objects_.size(); }
  const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }

 private:
  friend class Runtime;
  friend class GameObject;
  friend class SceneFileAccess;
  std::string name_;
  int buildIndex_;
  std::vector<std::unique_ptr<GameObject>> objects_;
};

// How a scene of the build comes into being: a scene file, or code that fills it.
struct SceneSource {
  std::string name;
  std::string file;                   // a scene file, or empty
  std::function<void(Scene&)> build;  // code that creates the objects, or empty
};

class SceneManager {
 public:
  // Appends a scene to the build; its index is its position.
  static int AddToBuild(SceneSource source);
  static void ClearBuild();
  static int sceneCountInBuildSettings();

  static Scene& GetActiveScene();
  static Scene* GetSceneByName(const std::string& name);

  // Replaces every loaded scene (except the one of objects that survive loads) at the
  // end of this frame. Unknown names are an error.
  static void LoadScene(const std::string& name);
  static void LoadScene(int buildIndex);
  // Loads over the next frames; progress stops at 0.9 until allowSceneActivation.
  static AsyncOperation LoadSceneAsync(const std::string& name);
  // Loads at once, inside this call (start-up and tests).
  static Scene& LoadSceneNow(const std::string& name);

  // Called after a scene has been loaded and made active, and before one is unloaded.
  static void OnSceneLoaded(std::function<void(Scene&)> callback);
  static void OnSceneUnloaded(std::function<void(Scene&)> callback);
};

}  // namespace engine
