/*
 * Holds the program-wide tables of reflected types and enumerations, and the parts of loading and
 * saving that need no template. RegisterType and RegisterEnum fill the tables; the codecs search
 * them later, going from a type up through its bases. On saving, a reference becomes an id or an
 * index into externals, and loading needs those same externals to turn the index back into an
 * object. Malformed values end in a FieldError.
 */
#include "engine/core/reflection.h"

#include <cstdio>
#include <map>

#include "engine/core/game_object.h"

namespace engine {

namespace {
struct Types {
  std::map<std::string, std::unique_ptr<TypeInfo>> byName;
  std::unordered_map<std::type_index, TypeInfo*> byType;
};
// Built on first call, because registrations run during static initialisation, whose order between
// source files is not fixed.
Types& types() {
  static Types t;
  return t;
}
std::unordered_map<std::type_index, EnumRegistry::Names>& enums() {
  static std::unordered_map<std::type_index, EnumRegistry::Names> e;
  return e;
}
}  // namespace

TypeInfo& TypeRegistry::Add(const std::string& name, std::type_index type) {
  auto& t = types();
  auto info = std::make_unique<TypeInfo>(TypeInfo{name, type});
  // The TypeInfo stays at one heap address, so this reference, the byType pointer and each field's
  // declaredBy hold while further types are added.
  TypeInfo& ref = *info;
  t.byName[name] = std::move(info);
  t.byType[type] = &ref;
  return ref;
}

const TypeInfo* TypeRegistry::Find(const std::string& name) {
  auto& t = types();
  auto it = t.byName.find(name);
  return it == t.byName.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::Find(std::type_index type) {
  auto& t = types();
  auto it = t.byType.find(type);
  return it == t.byType.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Of(const Component& c) { return Find(typeid(c)); }

// The type's own fields come first, so a field hides one of the same name in a base.
const FieldInfo* TypeInfo::FindField(const std::string& field) const {
  for (const TypeInfo* t = this; t; t = t->base())
    for (auto& f : t->fields)
      if (f.name == field) return &f;
  return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(const std::string& method) const {
  for (const TypeInfo* t = this; t; t = t->base())
    for (auto& m : t->methods)
      if (m.name == method) return &m;
  return nullptr;
}

// void marks a type without a base. A base that was named but never registered also gives null,
// which ends the walks up the chain.
const TypeInfo* TypeInfo::base() const { return baseType == typeid(void) ? nullptr : TypeRegistry::Find(baseType); }

bool TypeInfo::IsA(const TypeInfo& other) const {
  for (const TypeInfo* t = this; t; t = t->base())
    if (t == &other) return true;
  return false;
}

void EnumRegistry::Add(std::type_index type, Names names) { enums()[type] = std::move(names); }
const EnumRegistry::Names* EnumRegistry::Find(std::type_index type) {
  auto it = enums().find(type);
  return it == enums().end() ? nullptr : &it->second;
}

std::string JsonTypeName(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "a boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "an integer";
    case Json::value_t::number_float: return "a number";
    case Json::value_t::string: return "a string";
    case Json::value_t::array: return "an array";
    case Json::value_t::object: return "an object";
    default: return "an unsupported value";
  }
}

void ThrowExpected(const char* what, const Json& got) {
  throw FieldError(std::string("expected ") + what + ", got " + JsonTypeName(got));
}

// Accepts an id string or {"$ext": n}; null must be dealt with beforehand, as Codec<Ref<T>>::Read
// does.
GameObject* LoadContext::Resolve(const Json& reference) const {
  if (reference.is_object() && reference.contains("$ext")) {
    const auto& n = reference["$ext"];
    // The unsigned test turns away negative and fractional indices before the conversion; with two
    // externals, 0 and 1 pass and 2 throws.
    if (!n.is_number_unsigned() || n.get<std::size_t>() >= externals.size())
      throw FieldError("bad external reference " + reference.dump());
    Object* o = externals[n.get<std::size_t>()]->object;
    return dynamic_cast<GameObject*>(o);  // null when the outside object has gone
  }
  if (!reference.is_string()) ThrowExpected("an object id (string) or null", reference);
  auto it = objects.find(reference.get<std::string>());
  if (it == objects.end()) throw FieldError("dangling reference to id '" + reference.get<std::string>() + "'");
  return it->second;
}

// The object must not be null. Outside objects are not looked up among earlier ones, so two
// references to one object take two entries.
Json SaveContext::Reference(const Object* object) {
  if (auto it = ids.find(object); it != ids.end()) return it->second;
  externals.push_back(object->handle());
  return Json{{"$ext", externals.size() - 1}};
}

// `out` must have room for n consecutive floats. A bad element throws after those before it have
// been stored.
void ReadFloats(const Json& j, float* out, std::size_t n, const char* what) {
  if (!j.is_array() || j.size() != n) ThrowExpected(what, j);
  for (std::size_t i = 0; i < n; ++i) {
    if (!j[i].is_number()) ThrowExpected(what, j);
    out[i] = j[i].get<float>();
  }
}

void Codec<Quaternion>::Read(const Json& j, Quaternion& v, LoadContext&) {
  if (j.is_array() && j.size() == 4) {
    float q[4];
    ReadFloats(j, q, 4, "[x, y, z, w]");
    // The text puts w last, while glm's constructor takes it first.
    v = glm::normalize(Quaternion(q[3], q[0], q[1], q[2]));
    return;
  }
  Vector3 e;
  ReadFloats(j, &e.x, 3, "Euler angles [x, y, z] or a quaternion [x, y, z, w]");
  v = FromEuler(e);
}

// Four numbers are written, so a saved rotation reloads as a quaternion and skips the Euler
// conversion.
Json Codec<Quaternion>::Write(const Quaternion& v, SaveContext&) { return {v.x, v.y, v.z, v.w}; }

void Codec<Color>::Read(const Json& j, Color& v, LoadContext&) {
  if (j.is_string()) {
    const std::string s = j.get<std::string>();
    unsigned r = 0, g = 0, b = 0, a = 255;
    // The length is checked as well because %2x is content with one digit and sscanf ignores
    // trailing text. "#ff8000" gives 255, 128, 0, and alpha keeps its 255.
    const bool ok = (s.size() == 7 && std::sscanf(s.c_str(), "#%2x%2x%2x", &r, &g, &b) == 3) ||
                    (s.size() == 9 && std::sscanf(s.c_str(), "#%2x%2x%2x%2x", &r, &g, &b, &a) == 4);
    if (!ok) throw FieldError("expected a colour \"#rrggbb\" or \"#rrggbbaa\", got \"" + s + "\"");
    v = {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    return;
  }
  if (j.is_array() && j.size() == 3) {
    // Filling from &v.r relies on r, g, b and a being declared in that order.
    ReadFloats(j, &v.r, 3, "[r, g, b]");
    v.a = 1;
    return;
  }
  ReadFloats(j, &v.r, 4, "a colour [r, g, b], [r, g, b, a] or \"#rrggbb\"");
}

}  // namespace engine
