/*
 * Listeners wired in scene files are stored as names and looked up through the type registry at
 * each call, while listeners added by code are plain functions called afterwards. Read validates
 * every entry against the same registry, so Invoke can pass over a failed look-up quietly. Write
 * saves just the wired listeners; those added by code are not part of the saved form.
 */
#include "engine/core/event.h"

#include "engine/core/log.h"

namespace engine {

namespace {
// GameObject's own methods that a listener may call.
bool InvokeOnGameObject(GameObject& go, const std::string& method, const Json& arg) {
  // The argument type is part of the match, so a SetActive without a boolean counts as an unknown
  // method and is logged by Invoke.
  if (method == "SetActive" && arg.is_boolean()) {
    go.SetActive(arg.get<bool>());
    return true;
  }
  return false;
}
}  // namespace

void Event::Invoke() const {
  const auto persistent = persistent_;  // a listener may rewire this event
  for (const auto& l : persistent) {
    GameObject* go = l.target.get();
    if (!go) continue;
    if (l.component == "GameObject") {
      if (!InvokeOnGameObject(*go, l.method, l.argument)) Log::Error("Event: GameObject has no method " + l.method);
      continue;
    }
    const TypeInfo* info = TypeRegistry::Find(l.component);
    const MethodInfo* method = info ? info->FindMethod(l.method) : nullptr;
    if (!method) continue;  // checked when the scene was read
    for (std::size_t i = 0; i < go->components().size(); ++i) {
      Component* c = go->components()[i].get();
      if (c->destroyed()) continue;
      const TypeInfo* actual = TypeRegistry::Of(*c);
      // The first live component that is of the named type, or derives from it, gets the call; the
      // break below leaves out further matches on the same object.
      if (!actual || !actual->IsA(*info)) continue;
      // The method may be declared by a base of the named type, so the pointer is converted by the
      // declaring type.
      method->invoke(method->declaredBy->fromComponent(c), l.argument);
      break;
    }
  }
  // Copied only now, so a function added by a wired listener above still runs in this call, while
  // one added by a function in this loop waits for the next Invoke.
  const auto listeners = listeners_;
  for (auto& f : listeners) f();
}

void Codec<Event>::Read(const Json& j, Event& v, LoadContext& ctx) {
  if (!j.is_array()) ThrowExpected("an array of listeners", j);
  // Filled apart and moved into v at the end: an error leaves v as it was, and success replaces
  // all its listeners, including those added by code.
  Event out;
  for (std::size_t i = 0; i < j.size(); ++i) {
    const Json& l = j[i];
    const std::string at = "listener " + std::to_string(i) + ": ";
    if (!l.is_object() || !l.contains("target") || !l.contains("component") || !l.contains("method") ||
        !l["component"].is_string() || !l["method"].is_string())
      throw FieldError(at + "expected {\"target\", \"component\", \"method\", \"argument\"?}");
    for (auto& [key, value] : l.items())
      if (key != "target" && key != "component" && key != "method" && key != "argument")
        throw FieldError(at + "unknown member '" + key + "'");
    Event::PersistentListener p;
    try {
      p.target = Ref<GameObject>(ctx.Resolve(l["target"]));
    } catch (const FieldError& e) {
      // The position is put in front of the inner error, so a bad target in the third entry reads
      // "listener 2: ...".
      throw FieldError(at + e.what());
    }
    p.component = l["component"].get<std::string>();
    p.method = l["method"].get<std::string>();
    // A missing argument and an explicit null are the same from here on.
    p.argument = l.value("argument", Json());
    if (p.component == "GameObject") {
      if (p.method != "SetActive" || !p.argument.is_boolean())
        throw FieldError(at + "GameObject listeners support SetActive with a boolean argument");
    } else {
      const TypeInfo* info = TypeRegistry::Find(p.component);
      if (!info) throw FieldError(at + "unknown component type '" + p.component + "'");
      const MethodInfo* m = info->FindMethod(p.method);
      if (!m) throw FieldError(at + p.component + " has no method '" + p.method + "'");
      if (m->takesArgument) {
        try {
          m->check(p.argument, ctx);
        } catch (const FieldError& e) {
          throw FieldError(at + "argument of " + p.method + ": " + e.what());
        }
      } else if (!p.argument.is_null()) {
        throw FieldError(at + p.method + " takes no argument");
      }
    }
    out.AddPersistentListener(std::move(p));
  }
  v = std::move(out);
}

Json Codec<Event>::Write(const Event& v, SaveContext& ctx) {
  Json a = Json::array();
  for (auto& l : v.persistentListeners()) {
    // Entries whose target is gone are left out, so later listeners move up a place in the saved
    // array.
    if (!l.target) continue;
    Json e{{"target", ctx.Reference(l.target.get())}, {"component", l.component}, {"method", l.method}};
    if (!l.argument.is_null()) e["argument"] = l.argument;
    a.push_back(std::move(e));
  }
  return a;
}

}  // namespace engine
