// Reading and writing object trees as JSON: scene files, templates, and the copies that
// Instantiate makes. The format is documented in docs/scene-format.md.
#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/core/math.h"
#include "engine/core/reflection.h"

namespace engine {

class GameObject;
class Scene;
class Transform;

// A scene file or template that could not be read; the message names the file, the
// object and the field.
struct SceneLoadError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Where scene files and templates are found.
class Assets {
 public:
  static const std::filesystem::path& root();
  static void root(const std::filesystem::path& dir);
};

// An object tree kept in a file under assets/templates, read once and copied on
// every Instantiate.
class Template {
 public:
  Template() = default;
  // The template assets/templates/<name>.json; throws SceneLoadError.
  static Template Load(const std::string& name);
  static Template FromJson(std::string name, Json root);
  const std::string& name() const { return name_; }
  explicit operator bool() const { return root_ != nullptr; }
  const Json& json() const { return *root_; }

 private:
  std::string name_;
  std::shared_ptr<const Json> root_;
};

template <> struct Codec<Template> {
  static void Read(const Json& j, Template& v, LoadContext&);
  static Json Write(const Template& v, SaveContext&) { return v ? Json(v.name()) : Json(); }
};

class SceneFile {
 public:
  // Reads the file's objects into `scene`, all or nothing. Objects are set up (Awake,
  // OnEnable) only once every field of every object has been read, and after
  // `beforeSetUp` has run (a scene load unloads the scene it replaces there, so that
  // nothing of the new scene finds the old one's objects while it wakes).
  static void LoadInto(Scene& scene, const std::filesystem::path& file, const std::function<void()>& beforeSetUp = {});
  // Builds one object tree from its JSON under `parent` (or as a root of `scene`), set
  // up; throws SceneLoadError naming `source`.
  // `prepare` runs on the root before set-up (to place it, say).
  static GameObject& Build(const Json& object, Scene& scene, Transform* parent, const std::string& source,
                           LoadContext context = {}, const std::function<void(GameObject&)>& prepare = {});
  // The tree as JSON; references outside it are kept in `context.externals`.
  static Json Save(const GameObject& root, SaveContext& context);
};

// Copies of templates and of live objects, with fresh components and their fields.
GameObject& Instantiate(const Template& t, Transform* parent = nullptr);
GameObject& Instantiate(const Template& t, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);
GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr);
GameObject& Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);

}  // namespace engine
