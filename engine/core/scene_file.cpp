/*
 * Turns JSON trees into game objects and live objects back into JSON. A build keeps a fixed order:
 * objects are made unconstructed inside their scene, fields are set once the ids are known, then
 * the objects are marked constructed and activated; a failure while reading discards what was
 * made. Loading a scene, instantiating a template and copying a live object all take this path,
 * the copy by first saving its original to JSON in memory. Parsed templates are cached by name
 * until a runtime reset or a change of the assets folder.
 */
#include "engine/core/scene_file.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <map>
#include <sstream>

#include "engine/core/game_object.h"
#include "engine/core/json_read.h"
#include "engine/core/layers.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"

namespace engine {

// ---- assets and templates ------------------------------------------------------------

namespace {
// A static inside a function is built at first use, so a static initialiser elsewhere that asks
// for the root cannot meet it unbuilt.
std::filesystem::path& assetsRoot() {
  static std::filesystem::path root = "assets";
  return root;
}
std::map<std::string, Template>& templateCache() {
  static std::map<std::string, Template> cache;
  return cache;
}
// The comma expression registers the reset during static initialisation and yields true merely to
// have a value to initialise with.
[[maybe_unused]] const bool sceneFileResetTemplates = (Runtime::OnReset([] { templateCache().clear(); }), true);

Json ReadJsonFile(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) throw SceneLoadError(file.string() + ": cannot open the file");
  try {
    return ReadJson(in);
  } catch (const JsonReadError& e) {
    throw SceneLoadError(file.string() + ": " + e.what());
  }
}
}  // namespace

const std::filesystem::path& Assets::root() { return assetsRoot(); }
// The cache is keyed by name, not path, so entries read under the old folder would otherwise
// answer for the new one.
void Assets::root(const std::filesystem::path& dir) {
  assetsRoot() = dir;
  templateCache().clear();
}

// Looks in the cache, then on disk: 'cars/red' becomes templates/cars/red.json under the root. A
// name is cached only after the check and the read have passed, so a failed load stores nothing
// and the next call tries again.
Template Template::Load(const std::string& name) {
  auto& cache = templateCache();
  if (auto it = cache.find(name); it != cache.end()) return it->second;
  // The empty test must come before front(), which is undefined on an empty string. Any '..' is
  // refused, even inside a word such as 'a..b'.
  if (name.empty() || name.find("..") != std::string::npos || name.front() == '/')
    throw SceneLoadError("template name '" + name + "' is not a plain name under templates/");
  const auto file = Assets::root() / "templates" / (name + ".json");
  Template t = FromJson(name, ReadJsonFile(file));
  if (!t.json().is_object())
    throw SceneLoadError(file.string() + ": a template is one object, got " + JsonTypeName(t.json()));
  cache[name] = t;
  return t;
}

Template Template::FromJson(std::string name, Json root) {
  Template t;
  t.name_ = std::move(name);
  t.root_ = std::make_shared<const Json>(std::move(root));
  return t;
}

// Null stands for no template. A load failure becomes a FieldError because that is what the
// callers catch to add the field's name and place.
void Codec<Template>::Read(const Json& j, Template& v, LoadContext&) {
  if (j.is_null()) {
    v = Template();
    return;
  }
  if (!j.is_string()) ThrowExpected("a template name", j);
  try {
    v = Template::Load(j.get<std::string>());
  } catch (const SceneLoadError& e) {
    throw FieldError(e.what());
  }
}

// ---- reading -------------------------------------------------------------------------

namespace {

// Field values noted in the first pass and read in the second. Nothing here is owned: the
// component belongs to its object, and `fields` points into the parsed JSON, which must outlive
// SetFields.
struct PendingFields {
  Component* component;
  const TypeInfo* type;
  const Json* fields;
  std::string where;  // "object 'A' (id a): component T"
};

// Works in two passes: Create makes the objects and notes their fields, SetFields fills them in.
// The split lets a field refer to an object that appears later in the file. Whoever holds a
// Builder must call Discard if either pass throws.
class Builder {
 public:
  Builder(Scene& scene, std::string source, LoadContext& ctx) : scene_(scene), source_(std::move(source)), ctx_(ctx) {}

  // Makes one object and, by recursion, its children. With a template, the object starts as the
  // template's tree and the members here are laid over it: header values replace, components and
  // children are added.
  GameObject& Create(const Json& j, Transform* parent) {
    const std::string where = Describe(j);
    if (!j.is_object()) Fail(where, "expected an object, got " + JsonTypeName(j));
    static const char* known[] = {"id",        "name",       "tag",      "layer",    "active",
                                  "transform", "components", "children", "template", "fields"};
    for (auto& [key, value] : j.items())
      if (std::find(std::begin(known), std::end(known), key) == std::end(known))
        Fail(where, "unknown member '" + key + "'");

    GameObject* go = nullptr;
    if (j.contains("template")) {
      go = &CreateFromTemplate(j, parent, where);
    } else {
      go = &NewObject(j.value("name", std::string("GameObject")), parent);
    }
    // Listed straight after it is made, so that Discard reaches it if a later check fails.
    created_.push_back(go);
    ReadHeader(j, *go, where);
    if (j.contains("id")) {
      if (!j["id"].is_string()) Fail(where, "field 'id': expected a string, got " + JsonTypeName(j["id"]));
      // emplace leaves an existing entry alone and reports false, which is how a repeated id is
      // caught.
      if (!ctx_.objects.emplace(j["id"].get<std::string>(), go).second)
        Fail(where, "duplicate id '" + j["id"].get<std::string>() + "'");
    }
    if (j.contains("components")) {
      const Json& comps = j["components"];
      if (!comps.is_array()) Fail(where, "field 'components': expected an array");
      for (const Json& c : comps) AddComponent(c, *go, where);
    }
    // Comes after the components so that an override can find them, and so that its pending entry
    // is later than theirs: the value set last stays.
    if (j.contains("fields")) OverrideFields(j["fields"], *go, where);
    if (j.contains("children")) {
      const Json& children = j["children"];
      if (!children.is_array()) Fail(where, "field 'children': expected an array");
      for (const Json& c : children) Create(c, &go->transform());
    }
    return *go;
  }

  void SetFields() {
    for (auto& p : pending_) {
      // The JSON library keeps an object's members sorted by key, so fields are set in name order,
      // not in the order of the file.
      for (auto& [key, value] : p.fields->items()) {
        const FieldInfo* f = p.type->FindField(key);
        if (!f) Fail(p.where, "unknown field '" + key + "'");
        try {
          // A field's reader expects a pointer to the type that declared it, and a base class may
          // sit at another address within the object, hence the conversion.
          f->read(f->declaredBy->fromComponent(p.component), value, ctx_);
        } catch (const FieldError& e) {
          Fail(p.where, "field '" + key + "': " + e.what());
        }
      }
    }
  }

  // Undoes everything: objects were never set up, so nothing is called on them.
  void Discard() {
    // References instead of raw pointers, because destroying one object can take others on the
    // list with it. A template's root is listed after its descendants, so in reverse it goes
    // first, and the check below skips those already gone.
    const std::vector<Ref<GameObject>> refs(created_.begin(), created_.end());
    for (auto it = refs.rbegin(); it != refs.rend(); ++it)
      if (GameObject* go = it->get()) Runtime::DestroyImmediate(*go);
  }

  const std::vector<GameObject*>& created() const { return created_; }

  [[noreturn]] void Fail(const std::string& where, const std::string& what) {
    // A whole message reads like: level.json: object 'A' (id a): component T: unknown field 'x'.
    throw SceneLoadError(source_ + ": " + where + ": " + what);
  }

 private:
  // Runs before the JSON has been checked, so each member is tested before it is read; a value
  // that is not an object gives just 'object'.
  static std::string Describe(const Json& j) {
    std::string s = "object";
    if (j.is_object() && j.contains("name") && j["name"].is_string()) s += " '" + j["name"].get<std::string>() + "'";
    if (j.is_object() && j.contains("id") && j["id"].is_string()) s += " (id " + j["id"].get<std::string>() + ")";
    return s;
  }

  GameObject& NewObject(const std::string& name, Transform* parent);

  // Builds the template with a Builder of its own, fields included, and returns its root. Because
  // those fields are finished here, overrides from the enclosing file are set later and win.
  GameObject& CreateFromTemplate(const Json& j, Transform* parent, const std::string& where) {
    if (!j["template"].is_string()) Fail(where, "field 'template': expected a template name");
    Template t;
    try {
      t = Template::Load(j["template"].get<std::string>());
    } catch (const SceneLoadError& e) {
      Fail(where, std::string("field 'template': ") + e.what());
    }
    // The count is handed to the nested builder and lowered again on success, so it measures
    // nesting, not uses: twenty templates side by side pass, while one that contains itself fails
    // at the seventeenth level.
    if (++depth_ > 16) Fail(where, "templates nest too deeply (a template that contains itself?)");
    // The template's ids are its own; it is read completely before this file goes on.
    LoadContext inner;
    // With an id table of its own, a template can be used twice in one scene without a duplicate
    // id. `t` must stay alive until SetFields is done, as pending entries point into its JSON.
    Builder b(scene_, "template " + t.name(), inner);
    b.depth_ = depth_;
    GameObject* root = nullptr;
    try {
      root = &b.Create(t.json(), parent);
      b.SetFields();
    } catch (...) {
      // Removes the nested objects, which the enclosing builder has not listed yet; its own are
      // left to its caller's Discard.
      b.Discard();
      throw;
    }
    --depth_;
    // Its objects now belong to this build (set up or discarded with it); the root is
    // listed by the caller.
    for (GameObject* go : b.created())
      if (go != root) created_.push_back(go);
    return *root;
  }

  void ReadHeader(const Json& j, GameObject& go, const std::string& where) {
    try {
      if (j.contains("name")) {
        if (!j["name"].is_string()) ThrowExpected("a string", j["name"]);
        go.name(j["name"].get<std::string>());
      }
      if (j.contains("tag")) {
        if (!j["tag"].is_string()) throw FieldError("tag: expected a string, got " + JsonTypeName(j["tag"]));
        go.tag(j["tag"].get<std::string>());
      }
      if (j.contains("layer")) go.layer(Layers::Read(j["layer"]));
      if (j.contains("active")) {
        if (!j["active"].is_boolean()) throw FieldError("active: expected a boolean, got " + JsonTypeName(j["active"]));
        go.SetActive(j["active"].get<bool>());
      }
      if (j.contains("transform")) ReadTransform(j["transform"], go.transform());
    } catch (const FieldError& e) {
      Fail(where, std::string("field ") + e.what());
    }
  }

  // Values are local to the parent. An absent key leaves the transform as it was, so a template
  // instance can move its root without repeating rotation and scale.
  void ReadTransform(const Json& j, Transform& t) {
    if (!j.is_object()) throw FieldError("transform: expected an object, got " + JsonTypeName(j));
    for (auto& [key, value] : j.items()) {
      try {
        if (key == "position") {
          Vector3 p;
          Codec<Vector3>::Read(value, p, ctx_);
          t.localPosition(p);
        } else if (key == "rotation") {
          Quaternion q;
          Codec<Quaternion>::Read(value, q, ctx_);
          t.localRotation(q);
        } else if (key == "scale") {
          Vector3 s;
          Codec<Vector3>::Read(value, s, ctx_);
          t.localScale(s);
        } else {
          // Thrown inside the try so that the handler adds the key: 'transform.size: unknown
          // member'.
          throw FieldError("unknown member");
        }
      } catch (const FieldError& e) {
        throw FieldError("transform." + key + ": " + e.what());
      }
    }
  }

  void AddComponent(const Json& c, GameObject& go, const std::string& where) {
    if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
      Fail(where, "a component needs {\"type\": NAME}");
    const std::string type = c["type"].get<std::string>();
    const std::string at = where + ": component " + type;
    for (auto& [key, value] : c.items())
      if (key != "type" && key != "enabled" && key != "fields") Fail(at, "unknown member '" + key + "'");
    const TypeInfo* info = TypeRegistry::Find(type);
    if (!info) Fail(where, "unknown component type '" + type + "'");
    // Records have no create function, nor do components that are abstract or lack a default
    // constructor.
    if (!info->create) Fail(where, "type '" + type + "' is not a component that can be created");
    std::unique_ptr<Component> made = info->create();
    // The reference is taken before the move below empties `made`.
    Component& comp = *made;
    go.Attach(std::move(made));
    if (c.contains("enabled")) {
      if (!c["enabled"].is_boolean()) Fail(at, "field 'enabled': expected a boolean");
      // The value must be a boolean on any component, but it takes effect only on a Behaviour.
      if (auto* b = dynamic_cast<Behaviour*>(&comp)) b->enabled(c["enabled"].get<bool>());
    }
    if (c.contains("fields")) {
      if (!c["fields"].is_object()) Fail(at, "field 'fields': expected an object");
      pending_.push_back({&comp, info, &c["fields"], at});
    }
  }

  // "fields": {"Type": {...}} on a template instance: values that replace the template's.
  void OverrideFields(const Json& f, GameObject& go, const std::string& where) {
    if (!f.is_object()) Fail(where, "field 'fields': expected an object of component types");
    for (auto& [type, values] : f.items()) {
      const TypeInfo* info = TypeRegistry::Find(type);
      if (!info) Fail(where, "fields: unknown component type '" + type + "'");
      Component* target = nullptr;
      // Takes the first component that is of the named type or derives from it, so a base type's
      // name works too; of two components of the same type, the second cannot be reached.
      // Components of unregistered classes are passed over.
      for (auto& c : go.components())
        if (const TypeInfo* t = TypeRegistry::Of(*c); t && t->IsA(*info)) {
          target = c.get();
          break;
        }
      if (!target) Fail(where, "fields: the object has no component " + type);
      if (!values.is_object()) Fail(where, "fields." + type + ": expected an object");
      // Keeps the named type, not the component's own, so SetFields looks the keys up on the type
      // the file named.
      pending_.push_back({target, info, &values, where + ": component " + type});
    }
  }

  Scene& scene_;
  std::string source_;
  // Held by reference: the caller's context must outlive the builder, and it gains ids as objects
  // are created.
  LoadContext& ctx_;
  std::vector<GameObject*> created_;
  std::vector<PendingFields> pending_;
  // How many templates enclose this builder's objects; 0 when reading a scene file or called from
  // SceneFile::Build.
  int depth_ = 0;
};

}  // namespace

// Objects under construction are not set up until the whole tree has been read.
class SceneFileAccess {
 public:
  static GameObject& NewUnconstructed(const std::string& name, Scene& scene, Transform* parent) {
    // A parent decides the scene, whatever `scene` says, so that the child lands in the same list
    // as its parent.
    Scene& home = parent ? *parent->gameObject().scene() : scene;
    auto owned = std::unique_ptr<GameObject>(new GameObject(name, &home));
    GameObject& go = *owned;
    go.constructed_ = false;
    // The slot the object is about to take, so it must be read before push_back: with 5 objects
    // present it is 5.
    go.sceneIndex_ = home.objects_.size();
    home.objects_.push_back(std::move(owned));
    if (parent) go.transform().SetParent(parent, false);
    return go;
  }
  // Marks the whole list before the first RefreshActive, so that no refresh meets a listed object
  // still marked unconstructed.
  static void Construct(const std::vector<GameObject*>& objects) {
    for (GameObject* go : objects) go->constructed_ = true;
    for (GameObject* go : objects) {
      const Transform* p = go->transform().parent();
      // Refreshing starts at the tops of the new trees: with A, its child B and a separate C
      // listed, at A and C. An instance's root counts as a top even under a parent, because that
      // parent is not on the list.
      const bool top = !p || std::find(objects.begin(), objects.end(), &p->gameObject()) == objects.end();
      if (top && Ref<GameObject>(go)) go->RefreshActive();
    }
  }
};

// Defined here because it needs the complete SceneFileAccess class.
GameObject& Builder::NewObject(const std::string& name, Transform* parent) {
  return SceneFileAccess::NewUnconstructed(name, scene_, parent);
}

GameObject& SceneFile::Build(const Json& object, Scene& scene, Transform* parent, const std::string& source,
                             LoadContext context, const std::function<void(GameObject&)>& prepare) {
  // `context` is a by-value parameter, so the reference the builder keeps stays valid for the
  // whole build.
  Builder b(scene, source, context);
  GameObject* root = nullptr;
  try {
    root = &b.Create(object, parent);
    b.SetFields();
  } catch (...) {
    b.Discard();
    throw;
  }
  // Runs between fields and set-up, so a position given here replaces the one read and is in place
  // before RefreshActive.
  if (prepare) prepare(*root);
  SceneFileAccess::Construct(b.created());
  return *root;
}

namespace {

// The last scene file read, kept parsed: a run loads the same gameplay scene for every
// level. Read again when the file's size or time changed.
struct ParsedScene {
  std::filesystem::path file;
  std::uintmax_t size = 0;
  std::filesystem::file_time_type time;
  std::shared_ptr<const Json> json;
};

std::shared_ptr<const Json> ReadSceneFile(const std::filesystem::path& file) {
  static ParsedScene last;
  std::error_code sizeError, timeError;
  // Size and time are taken before reading: a file rewritten during the read is stored under its
  // old stamp and read again next time. The error_code forms do not throw, so a missing file goes
  // on to ReadJsonFile, whose error names the path.
  const std::uintmax_t size = std::filesystem::file_size(file, sizeError);
  const auto time = std::filesystem::last_write_time(file, timeError);
  const bool known = !sizeError && !timeError;
  // Handing out a shared pointer keeps a caller's tree alive even if `last` is replaced meanwhile.
  if (known && last.json && last.file == file && last.size == size && last.time == time) return last.json;
  auto json = std::make_shared<const Json>(ReadJsonFile(file));
  if (known) last = {file, size, time, json};
  return json;
}

}  // namespace

void SceneFile::LoadInto(Scene& scene, const std::filesystem::path& file, const std::function<void()>& beforeSetUp) {
  // Held until the end of the call, since pending fields point into this tree.
  const std::shared_ptr<const Json> parsed = ReadSceneFile(file);
  const Json& j = *parsed;
  const std::string source = file.string();
  if (!j.is_object() || !j.contains("objects") || !j["objects"].is_array())
    throw SceneLoadError(source + ": a scene file is {\"objects\": [...]}");
  for (auto& [key, value] : j.items())
    if (key != "objects" && key != "name") throw SceneLoadError(source + ": unknown member '" + key + "'");
  // One context for the whole file, so that objects under different roots can refer to each other
  // by id.
  LoadContext ctx;
  Builder b(scene, source, ctx);
  try {
    for (const Json& o : j["objects"]) b.Create(o, nullptr);
    b.SetFields();
  } catch (...) {
    b.Discard();
    throw;
  }
  // Reading can no longer fail here: the objects are in the scene with their fields set, but none
  // is constructed.
  if (beforeSetUp) beforeSetUp();
  SceneFileAccess::Construct(b.created());
}

// ---- writing -------------------------------------------------------------------------

namespace {
// Numbers the tree parent first. The right side is evaluated before ids[] inserts, so an empty
// context starts at 0: for root A with children B and D, and C under B, A is #0, B #1, C #2 and D
// #3.
void AssignIds(const GameObject& go, SaveContext& ctx) {
  ctx.ids[&go] = "#" + std::to_string(ctx.ids.size());
  for (Transform* c : go.transform().children()) AssignIds(c->gameObject(), ctx);
}

Json SaveObject(const GameObject& go, SaveContext& ctx) {
  const Transform& t = go.transform();
  Json j{{"id", ctx.ids.at(&go)},
         {"name", go.name()},
         {"tag", go.tag()},
         {"layer", go.layer()},
         {"active", go.activeSelf()},
         {"transform",
          {{"position", Codec<Vector3>::Write(t.localPosition(), ctx)},
           {"rotation", Codec<Quaternion>::Write(t.localRotation(), ctx)},
           {"scale", Codec<Vector3>::Write(t.localScale(), ctx)}}}};
  Json comps = Json::array();
  for (auto& c : go.components()) {
    // The transform is in the component list too, but it has been written above under its own
    // member.
    if (c.get() == &t || c->destroyed()) continue;
    const TypeInfo* info = TypeRegistry::Of(*c);
    // AddComponent must be able to create whatever is written, so the copy fails here instead of
    // losing a component.
    if (!info || !info->create)
      throw SceneLoadError("object '" + go.name() + "': component " + typeid(*c).name() +
                           " is not registered, so it cannot be copied");
    Json fields = Json::object();
    // Walks from the component's own type up through its bases. A name already written stays, so a
    // derived type's field hides a base field of the same name; retired fields have no writer and
    // are left out.
    for (const TypeInfo* ti = info; ti; ti = ti->base())
      for (auto& f : ti->fields)
        if (f.write && !fields.contains(f.name)) fields[f.name] = f.write(ti->fromComponent(c.get()), ctx);
    Json cj{{"type", info->name}, {"fields", std::move(fields)}};
    if (auto* b = dynamic_cast<const Behaviour*>(c.get())) cj["enabled"] = b->enabled();
    comps.push_back(std::move(cj));
  }
  j["components"] = std::move(comps);
  Json children = Json::array();
  for (Transform* c : t.children()) children.push_back(SaveObject(c->gameObject(), ctx));
  j["children"] = std::move(children);
  return j;
}
}  // namespace

Json SceneFile::Save(const GameObject& root, SaveContext& ctx) {
  // Ids must exist before the first field is written, so that a reference to an object further
  // down the tree is recognised as inside it.
  AssignIds(root, ctx);
  return SaveObject(root, ctx);
}

// ---- instantiate ---------------------------------------------------------------------

namespace {
Scene& TargetScene(Transform* parent) {
  return parent ? *parent->gameObject().scene() : SceneManager::GetActiveScene();
}
}  // namespace

GameObject& Instantiate(const Template& t, Transform* parent) {
  if (!t) throw SceneLoadError("Instantiate: the template is empty");
  return SceneFile::Build(t.json(), TargetScene(parent), parent, "template " + t.name());
}

GameObject& Instantiate(const Template& t, const Vector3& position, const Quaternion& rotation, Transform* parent) {
  if (!t) throw SceneLoadError("Instantiate: the template is empty");
  return SceneFile::Build(t.json(), TargetScene(parent), parent, "template " + t.name(), {},
                          [&](GameObject& go) { go.transform().SetPositionAndRotation(position, rotation); });
}

// Copies by way of JSON, so the copy receives what registered fields carry; other members stay as
// the constructor leaves them. References within the tree lead to the copies, while those to
// outside objects travel in `externals`, which must be passed from the save to the load.
GameObject& Instantiate(const GameObject& original, Transform* parent) {
  SaveContext save;
  const Json j = SceneFile::Save(original, save);
  LoadContext load;
  load.externals = std::move(save.externals);
  return SceneFile::Build(j, TargetScene(parent), parent, "copy of '" + original.name() + "'", std::move(load));
}

GameObject& Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent) {
  SaveContext save;
  const Json j = SceneFile::Save(original, save);
  LoadContext load;
  load.externals = std::move(save.externals);
  // The given position and rotation replace the saved ones before set-up, so the copy is not
  // activated at the original's place.
  return SceneFile::Build(j, TargetScene(parent), parent, "copy of '" + original.name() + "'", std::move(load),
                          [&](GameObject& go) { go.transform().SetPositionAndRotation(position, rotation); });
}

}  // namespace engine
