// Types, fields and methods by name, declared next to each class, so that scene files
// can build components and set their fields, and persistent listeners can call methods.
//
//   ENGINE_REFLECT(CarHealth) {
//     type.Base<Behaviour>();
//     type.Field("m_Max_Health", &CarHealth::m_Max_Health).Method("Heal", &CarHealth::Heal);
//   }
//
// A plain record (not a component) is declared the same way with ENGINE_RECORD; an
// enumeration's names with ENGINE_ENUM.
#pragma once
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

using Json = nlohmann::json;
class LoadContext;
class SaveContext;

// A value of the wrong type or shape; the loader adds where it was.
struct FieldError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct TypeInfo;

struct FieldInfo {
  std::string name;
  std::function<void(void* owner, const Json&, LoadContext&)> read;
  std::function<Json(const void* owner, SaveContext&)> write;
  const TypeInfo* declaredBy = nullptr;  // the type that registered it: `owner` points to one
};

struct MethodInfo {
  std::string name;
  bool takesArgument = false;
  // Checks an argument given in a scene file before any call is made.
  std::function<void(const Json&, LoadContext&)> check;
  std::function<void(void* owner, const Json& argument)> invoke;
  const TypeInfo* declaredBy = nullptr;
};

struct TypeInfo {
  std::string name;
  std::type_index type;
  std::type_index baseType = typeid(void);             // looked up when needed: registration order is free
  std::function<std::unique_ptr<Component>()> create;  // empty for records
  std::vector<FieldInfo> fields;
  std::vector<MethodInfo> methods;
  // Converts a pointer to this type into a pointer to the Component base, or null.
  std::function<Component*(void*)> asComponent;
  std::function<void*(Component*)> fromComponent;  // null when the component is not one

  const FieldInfo* FindField(const std::string& field) const;
  const MethodInfo* FindMethod(const std::string& method) const;
  bool IsA(const TypeInfo& other) const;
  const TypeInfo* base() const;
};

class TypeRegistry {
 public:
  static TypeInfo& Add(const std::string& name, std::type_index type);
  static const TypeInfo* Find(const std::string& name);
  static const TypeInfo* Find(std::type_index type);
  // The registered type of a component's own class; null when that class is not registered.
  static const TypeInfo* Of(const Component& c);
};

template <class T> class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  template <class B> TypeBuilder& Base() {
    info_.baseType = typeid(B);
    return *this;
  }
  template <class V, class C> TypeBuilder& Field(const char* name, V C::*member);
  // A field that older files may still carry: accepted and ignored on load, never saved.
  TypeBuilder& Retired(const char* name) {
    info_.fields.push_back({name, [](void*, const Json&, LoadContext&) {}, nullptr, &info_});
    return *this;
  }
  TypeBuilder& Method(const char* name, void (T::*fn)()) {
    info_.methods.push_back(
        {name, false, nullptr, [fn](void* o, const Json&) { (static_cast<T*>(o)->*fn)(); }, &info_});
    return *this;
  }
  template <class A> TypeBuilder& Method(const char* name, void (T::*fn)(A));

 private:
  TypeInfo& info_;
};

template <class T> bool RegisterType(const char* name, void (*reflect)(TypeBuilder<T>&)) {
  TypeInfo& info = TypeRegistry::Add(name, typeid(T));
  if constexpr (std::is_base_of_v<Component, T>) {
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
      info.create = [] { return std::unique_ptr<Component>(new T()); };
    info.asComponent = [](void* p) { return static_cast<Component*>(static_cast<T*>(p)); };
    info.fromComponent = [](Component* c) -> void* { return dynamic_cast<T*>(c); };
  }
  TypeBuilder<T> builder(info);
  reflect(builder);
  return true;
}

#define ENGINE_REFLECT_NAMED(T, NAME)                                                                              \
  static void engine_reflect_##T(::engine::TypeBuilder<T>& type);                                                  \
  [[maybe_unused]] static const bool engine_registered_##T = ::engine::RegisterType<T>(NAME, &engine_reflect_##T); \
  static void engine_reflect_##T([[maybe_unused]] ::engine::TypeBuilder<T>& type)
#define ENGINE_REFLECT(T) ENGINE_REFLECT_NAMED(T, #T)
#define ENGINE_RECORD(T) ENGINE_REFLECT_NAMED(T, #T)

// ---- enumerations --------------------------------------------------------------------

class EnumRegistry {
 public:
  using Names = std::vector<std::pair<std::string, long long>>;
  static void Add(std::type_index type, Names names);
  static const Names* Find(std::type_index type);
};

template <class E> bool RegisterEnum(std::initializer_list<std::pair<const char*, E>> names) {
  EnumRegistry::Names n;
  for (auto& [name, value] : names) n.emplace_back(name, static_cast<long long>(value));
  EnumRegistry::Add(typeid(E), std::move(n));
  return true;
}
#define ENGINE_ENUM(E, ...) \
  [[maybe_unused]] static const bool engine_enum_##E = ::engine::RegisterEnum<E>({__VA_ARGS__})

// The declared name of an enumerator, or its number when the enumeration has no names.
template <class E> std::string EnumName(E value) {
  if (auto* names = EnumRegistry::Find(typeid(E)))
    for (auto& [n, v] : *names)
      if (v == static_cast<long long>(value)) return n;
  return std::to_string(static_cast<long long>(value));
}

// ---- contexts ------------------------------------------------------------------------

class GameObject;

// What a reader needs: objects by id, and the values that an in-memory copy refers to
// outside the copied tree.
class LoadContext {
 public:
  std::unordered_map<std::string, GameObject*> objects;
  std::vector<std::shared_ptr<ObjectHandle>> externals;
  GameObject* Resolve(const Json& reference) const;  // throws FieldError when dangling
};

class SaveContext {
 public:
  std::unordered_map<const Object*, std::string> ids;  // objects inside the copied tree
  std::vector<std::shared_ptr<ObjectHandle>> externals;
  Json Reference(const Object* object);
};

// ---- codecs: how each kind of field is read and written --------------------------------

std::string JsonTypeName(const Json& j);
[[noreturn]] void ThrowExpected(const char* what, const Json& got);

template <class V, class = void> struct Codec {
  // Records: a JSON object whose members are the record's registered fields.
  static void Read(const Json& j, V& v, LoadContext& ctx);
  static Json Write(const V& v, SaveContext& ctx);
};

template <> struct Codec<bool> {
  static void Read(const Json& j, bool& v, LoadContext&) {
    if (!j.is_boolean()) ThrowExpected("a boolean", j);
    v = j.get<bool>();
  }
  static Json Write(const bool& v, SaveContext&) { return v; }
};

template <class V> struct Codec<V, std::enable_if_t<std::is_integral_v<V> && !std::is_same_v<V, bool>>> {
  static void Read(const Json& j, V& v, LoadContext&) {
    if (!j.is_number_integer()) ThrowExpected("an integer", j);
    v = j.get<V>();
  }
  static Json Write(const V& v, SaveContext&) { return v; }
};

template <class V> struct Codec<V, std::enable_if_t<std::is_floating_point_v<V>>> {
  static void Read(const Json& j, V& v, LoadContext&) {
    if (!j.is_number()) ThrowExpected("a number", j);
    v = j.get<V>();
  }
  static Json Write(const V& v, SaveContext&) { return v; }
};

template <> struct Codec<std::string> {
  static void Read(const Json& j, std::string& v, LoadContext&) {
    if (!j.is_string()) ThrowExpected("a string", j);
    v = j.get<std::string>();
  }
  static Json Write(const std::string& v, SaveContext&) { return v; }
};

template <class E> struct Codec<E, std::enable_if_t<std::is_enum_v<E>>> {
  static void Read(const Json& j, E& v, LoadContext&) {
    const auto* names = EnumRegistry::Find(typeid(E));
    if (j.is_number_integer()) {
      v = static_cast<E>(j.get<long long>());
      return;
    }
    if (j.is_string() && names)
      for (auto& [n, value] : *names)
        if (n == j.get<std::string>()) {
          v = static_cast<E>(value);
          return;
        }
    ThrowExpected("an enumerator name or number", j);
  }
  static Json Write(const E& v, SaveContext&) {
    if (EnumRegistry::Find(typeid(E))) return EnumName(v);
    return static_cast<long long>(v);
  }
};

template <class V> struct Codec<std::vector<V>> {
  static void Read(const Json& j, std::vector<V>& v, LoadContext& ctx) {
    if (!j.is_array()) ThrowExpected("an array", j);
    std::vector<V> out(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) {
      try {
        Codec<V>::Read(j[i], out[i], ctx);
      } catch (const FieldError& e) {
        throw FieldError("[" + std::to_string(i) + "]: " + e.what());
      }
    }
    v = std::move(out);
  }
  static Json Write(const std::vector<V>& v, SaveContext& ctx) {
    Json a = Json::array();
    for (auto& x : v) a.push_back(Codec<V>::Write(x, ctx));
    return a;
  }
};

template <class T> struct Codec<Ref<T>> {
  static void Read(const Json& j, Ref<T>& v, LoadContext& ctx) {
    if (j.is_null()) {
      v.reset();
      return;
    }
    GameObject* go = ctx.Resolve(j);
    if constexpr (std::is_same_v<T, GameObject>) {
      v = Ref<T>(go);
    } else {
      T* c = ComponentOf(go);
      if (!c) throw FieldError("object " + j.dump() + " has no component of the referenced type");
      v = Ref<T>(c);
    }
  }
  static Json Write(const Ref<T>& v, SaveContext& ctx) {
    T* p = v.get();
    if (!p) return nullptr;
    if constexpr (std::is_same_v<T, GameObject>) {
      return ctx.Reference(p);
    } else {
      return ctx.Reference(&static_cast<Component*>(p)->gameObject());
    }
  }

 private:
  static T* ComponentOf(GameObject* go);
};

template <class T> T* Codec<Ref<T>>::ComponentOf(GameObject* go) { return go ? go->GetComponent<T>() : nullptr; }

// Vectors and colours are arrays of numbers; a rotation is Euler angles in degrees
// [x, y, z], or a quaternion [x, y, z, w].
void ReadFloats(const Json& j, float* out, std::size_t n, const char* what);

template <> struct Codec<Vector2> {
  static void Read(const Json& j, Vector2& v, LoadContext&) { ReadFloats(j, &v.x, 2, "[x, y]"); }
  static Json Write(const Vector2& v, SaveContext&) { return {v.x, v.y}; }
};
template <> struct Codec<Vector3> {
  static void Read(const Json& j, Vector3& v, LoadContext&) { ReadFloats(j, &v.x, 3, "[x, y, z]"); }
  static Json Write(const Vector3& v, SaveContext&) { return {v.x, v.y, v.z}; }
};
template <> struct Codec<Quaternion> {
  static void Read(const Json& j, Quaternion& v, LoadContext&);
  static Json Write(const Quaternion& v, SaveContext&);
};
template <> struct Codec<Color> {
  // [r, g, b], [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa"
  static void Read(const Json& j, Color& v, LoadContext&);
  static Json Write(const Color& v, SaveContext&) { return {v.r, v.g, v.b, v.a}; }
};

// ---- builder members that need the codecs ------------------------------------------------

template <class T> template <class V, class C> TypeBuilder<T>& TypeBuilder<T>::Field(const char* name, V C::*member) {
  info_.fields.push_back(
      {name,
       [member](void* o, const Json& j, LoadContext& ctx) { Codec<V>::Read(j, static_cast<T*>(o)->*member, ctx); },
       [member](const void* o, SaveContext& ctx) { return Codec<V>::Write(static_cast<const T*>(o)->*member, ctx); },
       &info_});
  return *this;
}

template <class T> template <class A> TypeBuilder<T>& TypeBuilder<T>::Method(const char* name, void (T::*fn)(A)) {
  using V = std::remove_cvref_t<A>;
  info_.methods.push_back({name, true,
                           [](const Json& j, LoadContext& ctx) {
                             V probe{};
                             Codec<V>::Read(j, probe, ctx);
                           },
                           [fn](void* o, const Json& j) {
                             V value{};
                             LoadContext none;
                             Codec<V>::Read(j, value, none);
                             (static_cast<T*>(o)->*fn)(value);
                           },
                           &info_});
  return *this;
}

template <class V, class E> void Codec<V, E>::Read(const Json& j, V& v, LoadContext& ctx) {
  const TypeInfo* info = TypeRegistry::Find(typeid(V));
  if (!info) throw FieldError(std::string("no reader for type ") + typeid(V).name());
  if (!j.is_object()) ThrowExpected("an object", j);
  for (auto& [key, value] : j.items()) {
    const FieldInfo* f = info->FindField(key);
    if (!f) throw FieldError("unknown field '" + key + "' of " + info->name);
    try {
      f->read(&v, value, ctx);
    } catch (const FieldError& e) {
      throw FieldError(key + ": " + e.what());
    }
  }
}

template <class V, class E> Json Codec<V, E>::Write(const V& v, SaveContext& ctx) {
  const TypeInfo* info = TypeRegistry::Find(typeid(V));
  if (!info) throw FieldError(std::string("no writer for type ") + typeid(V).name());
  Json out = Json::object();
  for (const TypeInfo* t = info; t; t = t->base())
    for (auto& f : t->fields)
      if (f.write) out[f.name] = f.write(&v, ctx);
  return out;
}

}  // namespace engine
