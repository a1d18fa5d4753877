/*
 * Forwards a component's shortcuts to its object, and a behaviour's coroutine calls to the
 * runtime. The accessors dereference the object pointer unchecked, so they need a component
 * already attached to an object.
 */
#include "engine/core/component.h"

#include "engine/core/active_registry.h"
#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/runtime.h"

namespace engine {

ENGINE_REFLECT(Component) {}
ENGINE_REFLECT(Behaviour) { type.Base<Component>(); }

Transform& Component::transform() const { return gameObject_->transform(); }
const std::string& Component::name() const { return gameObject_->name(); }
const std::string& Component::tag() const { return gameObject_->tag(); }
bool Component::CompareTag(const std::string& t) const { return gameObject_->CompareTag(t); }
std::string Component::typeName() const {
  // Looks up the dynamic type, so a derived component gets its own name; an unregistered type
  // falls back to the compiler's name for it.
  const TypeInfo* info = TypeRegistry::Find(typeid(*this));
  return info ? info->name : typeid(*this).name();
}

void Behaviour::enabled(bool value) {
  if (enabled_ == value) return;
  // The flag is stored before the object is told to sync, so the sync already sees the new value.
  enabled_ = value;
  ActiveRegistry::Changed();
  gameObject().SyncComponent(*this);
}

// The base versions run only when dispatched to a class without an override; that first call takes
// the behaviour off the phase's list.
void Behaviour::FixedUpdate() { Runtime::Unsubscribe(*this, Runtime::kFixedPhase); }
void Behaviour::Update() { Runtime::Unsubscribe(*this, Runtime::kUpdatePhase); }
void Behaviour::LateUpdate() { Runtime::Unsubscribe(*this, Runtime::kLatePhase); }
void Behaviour::OnGUI() { Runtime::Unsubscribe(*this, Runtime::kGuiPhase); }

CoroutineHandle Behaviour::StartCoroutine(Coroutine routine) {
  return Runtime::StartCoroutine(*this, std::move(routine));
}
void Behaviour::StopCoroutine(CoroutineHandle handle) { Runtime::StopCoroutine(*this, handle); }
void Behaviour::StopAllCoroutines() { Runtime::StopAllCoroutines(*this); }

}  // namespace engine
