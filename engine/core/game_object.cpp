/*
 * Objects are created into the active scene, and changes of their active state are turned into
 * component calls. SetActive, Attach and Create all end in SyncComponent, which compares what a
 * component should be doing with its awoken and running flags and makes only the calls that are
 * due. Repeating it is therefore harmless, and callbacks may re-enter this code.
 */
#include "engine/core/game_object.h"

#include "engine/core/active_registry.h"
#include "engine/core/reflection.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"

namespace engine {

GameObject::GameObject(std::string name, Scene* scene) : name_(std::move(name)), scene_(scene) {
  auto t = std::unique_ptr<Transform>(new Transform());
  transform_ = t.get();
  t->gameObject_ = this;
  components_.push_back(std::move(t));
}

GameObject::~GameObject() = default;

GameObject& GameObject::Create(const std::string& name) {
  Scene& scene = SceneManager::GetActiveScene();
  auto owned = std::unique_ptr<GameObject>(new GameObject(name, &scene));
  GameObject& go = *owned;
  // Taken before the push, so it equals the object's position in the scene's list.
  go.sceneIndex_ = scene.objects_.size();
  scene.objects_.push_back(std::move(owned));
  go.RefreshActive();
  return go;
}

namespace {
template <class Pred> void ForEachActive(Pred&& pred) {
  auto visit = [&](Scene& s) {
    for (auto& o : s.objects())
      if (o->activeInHierarchy() && !o->destroyed() && pred(*o)) return true;
    return false;
  };
  // The persistent scene is searched first, so a match there hides one of the same name or tag in
  // the active scene.
  if (visit(Runtime::persistentScene())) return;
  if (Scene* active = &SceneManager::GetActiveScene(); active) visit(*active);
}
}  // namespace

GameObject* GameObject::Find(const std::string& name) {
  GameObject* found = nullptr;
  ForEachActive([&](GameObject& o) {
    if (o.name() != name) return false;
    found = &o;
    return true;
  });
  return found;
}

GameObject* GameObject::FindWithTag(const std::string& tag) {
  GameObject* found = nullptr;
  ForEachActive([&](GameObject& o) {
    if (o.tag() != tag) return false;
    found = &o;
    return true;
  });
  return found;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(const std::string& tag) {
  std::vector<GameObject*> out;
  ForEachActive([&](GameObject& o) {
    if (o.tag() == tag) out.push_back(&o);
    // Returning false keeps the walk going through both scenes.
    return false;
  });
  return out;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  RefreshActive();
}

void GameObject::Attach(std::unique_ptr<Component> component) {
  Component& c = *component;
  c.gameObject_ = this;
  components_.push_back(std::move(component));
  SyncComponent(c);
}

void GameObject::RefreshActive() {
  const Transform* p = transform_->parent();
  // Reads the parent's stored flag rather than climbing the tree, so a parent must be refreshed
  // before its children: with the parent off, a child stays inactive even if its own activeSelf_
  // is true.
  const bool now = constructed_ && !destroyed_ && activeSelf_ && (!p || p->gameObject().activeInHierarchy_);
  const bool changed = now != activeInHierarchy_;
  activeInHierarchy_ = now;
  if (changed) {
    // Set-up runs parent first; switching off runs the same way, children after.
    for (std::size_t i = 0; i < components_.size(); ++i) SyncComponent(*components_[i]);
    if (!now)
      for (auto& c : components_)
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) b->StopAllCoroutines();
  }
  // Children may have been re-parented by the calls above: walk a copy.
  const std::vector<Transform*> children = transform_->children();
  for (Transform* child : children)
    if (child->parent() == transform_) child->gameObject().RefreshActive();
}

void GameObject::SyncComponent(Component& c) {
  const bool active = activeInHierarchy_ && !c.destroyed_ && !c.pendingDestroy_;
  // Joined before Awake and OnEnable and left after OnDisable, so the component is registered
  // while those calls run.
  if (active) ActiveRegistry::Join(c);
  if (auto* b = dynamic_cast<Behaviour*>(&c)) {
    if (active && !b->awoken_) {
      // Set before the call, so that an Awake which leads back here does not run twice.
      b->awoken_ = true;
      b->Awake();
    }
    // Worked out again after Awake, which may have disabled the component or switched off its
    // object.
    const bool run = activeInHierarchy_ && b->enabled_ && !c.destroyed_ && !c.pendingDestroy_;
    if (run && !b->running_) {
      Runtime::Run(*b);
      b->OnEnable();
    } else if (!run && b->running_) {
      Runtime::Halt(*b);
      b->OnDisable();
    }
  }
  // pendingDestroy_ is not tested here: a component waiting for destruction is no longer joined,
  // but it leaves only when inactive or destroyed.
  if (!(activeInHierarchy_ && !c.destroyed_)) ActiveRegistry::Leave(c);
}

}  // namespace engine
