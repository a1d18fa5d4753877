/*
 * Looks the type up in the registry, finds the object's first live component of it, then searches
 * that component's class and its bases for the method. Reported remembers the type and method
 * pairs already logged, until the runtime resets.
 */
#include "game/vehicle/named_call.h"

#include <set>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/runtime.h"

namespace {

std::set<std::pair<std::string, std::string>>& Reported() {
  static std::set<std::pair<std::string, std::string>> reported;
  return reported;
}

[[maybe_unused]] const bool reset_registered = (engine::Runtime::OnReset([] { Reported().clear(); }), true);

engine::Component* FindNamed(const engine::GameObject& object, const engine::TypeInfo& info) {
  for (const auto& c : object.components()) {
    // A destroyed component can still be in the list, so it is passed over.
    if (c->destroyed()) continue;
    const engine::TypeInfo* actual = engine::TypeRegistry::Of(*c);
    if (actual && actual->IsA(info)) return c.get();
  }
  return nullptr;
}

}  // namespace

bool HasNamed(const engine::GameObject& object, const std::string& type) {
  const engine::TypeInfo* info = engine::TypeRegistry::Find(type);
  return info && FindNamed(object, *info);
}

bool CallNamed(engine::GameObject& object, const std::string& type, const std::string& method) {
  const engine::TypeInfo* info = engine::TypeRegistry::Find(type);
  engine::Component* c = info ? FindNamed(object, *info) : nullptr;
  // An unregistered type and an object without the component both end here, with nothing logged.
  if (!c) return false;
  // The method's own class does the cast, so a method of a base class gets its base.
  for (const engine::TypeInfo* t = engine::TypeRegistry::Of(*c); t; t = t->base())
    for (const engine::MethodInfo& m : t->methods)
      if (m.name == method && !m.takesArgument) {
        m.invoke(t->fromComponent(c), engine::Json());
        return true;
      }
  if (Reported().insert({type, method}).second)
    engine::Log::Error(type + " has no method " + method + " to call from the car");
  // Still true: the result says that the component was found, not that the method ran.
  return true;
}
