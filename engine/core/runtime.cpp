/*
 * Advances the engine frame by frame and carries behaviours, coroutines, scenes and destruction
 * through it, with the shared state in one Impl. Run enters a behaviour in lists that Dispatch
 * walks by index. Halt and Unsubscribe blank its slots, and closing the gaps waits for EndOfFrame,
 * so positions hold during a walk. Destroy queues its target, and EndOfFrame tears it down through
 * DestroyNow or DestroyComponentNow. Post's queue is guarded by a mutex; the rest has no lock and
 * belongs to the thread that runs the frames.
 */
#include "engine/core/runtime.h"
#include "engine/core/runtime_impl.h"

#include <algorithm>
#include <thread>
#include <typeindex>
#include <unordered_map>

#include "engine/core/active_registry.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/stop_signals.h"
#include "engine/core/time.h"

namespace engine {

// Built on first use, so other files can register systems and resets during static initialisation,
// in whatever order they are linked.
Runtime::Impl& Runtime::impl() {
  static Impl i;
  return i;
}

bool& Runtime::quitRequested() { return impl().quit; }

// ---- frame ---------------------------------------------------------------------------

void Runtime::Step(float seconds) { Frame(std::max(0.0f, seconds)); }

void Runtime::StepFrames(int frames, float seconds) {
  for (int i = 0; i < frames; ++i) Frame(seconds);
}

void Runtime::Frame(float seconds) {
  auto& t = Time::state();
  ++t.frameCount;
  t.unscaledDeltaTime = seconds;
  t.unscaledTime += seconds;
  t.realtime += seconds;
  // The cap comes before the scale: with a cap of 0.1 and timeScale 2, a 0.5 s hitch moves scaled
  // time by 0.2 while the unscaled clocks take the full 0.5.
  t.deltaTime = std::min(seconds, Time::kMaxDeltaTime) * t.timeScale;
  t.time += t.deltaTime;

  // Posted callbacks go first, so a behaviour they enable gets its Start in this same frame, ahead
  // of its first Update.
  DrainMainThreadQueue();
  RunStarts();

  t.accumulator += t.deltaTime;
  int steps = 0;
  // The 1e-7 absorbs rounding. With a step of 0.02, an accumulator of 0.01999995 still runs the
  // step now and is left at -0.00000005, to be made up by the next frame.
  while (t.accumulator + 1e-7 >= Time::kFixedStep && steps < Time::kMaxFixedStepsPerFrame) {
    t.accumulator -= Time::kFixedStep;
    ++steps;
    t.inFixedStep = true;
    t.fixedTime += Time::kFixedStep;
    ++t.fixedStepCount;
    // Again in each step, so a behaviour enabled during the previous step is started before this
    // FixedUpdate.
    RunStarts();
    Dispatch(kFixedPhase, &Behaviour::FixedUpdate);
    RunSystems(Stage::Physics);
    RunCoroutines(true);
    t.inFixedStep = false;
  }
  // At the step limit the backlog is dropped, or slow frames would pile up more steps for later
  // ones. With a step of 0.02 and a limit of 8, 0.21 leaves 0.05, which becomes 0. A tiny negative
  // rest from the tolerance is kept.
  if (steps == Time::kMaxFixedStepsPerFrame) t.accumulator = std::min(t.accumulator, 0.0);
  // The scaled clock never runs ahead of the fixed steps by more than one step.
  t.fixedTime = std::max(t.fixedTime, t.time - Time::kFixedStep);

  RunSystems(Stage::PreUpdate);
  Dispatch(kUpdatePhase, &Behaviour::Update);
  RunSystems(Stage::Update);
  RunCoroutines(false);
  Dispatch(kLatePhase, &Behaviour::LateUpdate);
  RunSystems(Stage::LateUpdate);
  RunSystems(Stage::Render);
  Dispatch(kGuiPhase, &Behaviour::OnGUI);
  RunSystems(Stage::Present);
  EndOfFrame();
}

void Runtime::RunStarts() {
  auto& q = impl().startQueue;
  // Repeats because a Start may enable further behaviours, which then start in the same call.
  while (!q.empty()) {
    std::vector<Ref<Behaviour>> batch;
    // Swapped out so that a Start can append to the queue without disturbing the loop over the
    // batch.
    batch.swap(q);
    for (auto& ref : batch) {
      Behaviour* b = ref.get();
      // An entry may be stale: the behaviour may be gone, switched off, or queued twice by being
      // disabled and enabled before its Start.
      if (b && b->running_ && !b->started_) {
        // Set before the call, so a Start that disables and re-enables its own behaviour doesn't
        // queue it again.
        b->started_ = true;
        b->Start();
      }
    }
  }
}

void Runtime::RunSystems(Stage stage) {
  auto& systems = impl().systems;
  // Systems of one stage run in the order they were added.
  for (std::size_t i = 0; i < systems.size(); ++i)
    if (systems[i].stage == stage) systems[i].run();
}

// Names aren't checked here: adding the same one twice runs both, so a module that may register
// again should ask HasSystem first.
void Runtime::AddSystem(Stage stage, std::string name, std::function<void()> system) {
  impl().systems.push_back({stage, std::move(name), std::move(system)});
}

bool Runtime::HasSystem(const std::string& name) {
  auto& s = impl().systems;
  return std::any_of(s.begin(), s.end(), [&](auto& x) { return x.name == name; });
}

// ---- behaviours ----------------------------------------------------------------------

// Every behaviour starts in every per-frame list; Behaviour's own empty FixedUpdate,
// Update, LateUpdate and OnGUI take it out of their list the first time they run, and
// later behaviours of the same class start without those lists.
unsigned char& Runtime::LearnedPhases(const Behaviour& b) {
  static std::unordered_map<std::type_index, unsigned char> learned;
  // 0xF is one bit for each of the four phases. try_emplace leaves an existing mask alone, so
  // later objects of the class get what was learned. The returned reference stays valid when the
  // map grows.
  return learned.try_emplace(typeid(b), static_cast<unsigned char>(0xF)).first->second;
}

void Runtime::Unsubscribe(Behaviour& b, int phase) {
  const unsigned bit = 1u << phase;
  // For phase 2 the bit is 4, which turns a mask of 0xF into 0xB.
  LearnedPhases(b) &= static_cast<unsigned char>(~bit);
  auto& list = impl().phases[phase];
  // The stored index is trusted only if the slot still holds this behaviour.
  if ((b.phases_ & bit) && b.phaseIndex_[phase] < list.items.size() && list.items[b.phaseIndex_[phase]] == &b) {
    // Blanked, not erased: Dispatch may be in the middle of this list, and erasing would make it
    // skip the next behaviour.
    list.items[b.phaseIndex_[phase]] = nullptr;
    list.holes = true;
  }
  b.phases_ &= static_cast<unsigned char>(~bit);
}

void Runtime::Dispatch(int phase, void (Behaviour::*call)()) {
  auto& items = impl().phases[phase].items;
  // By index, with the size read afresh, because a call may enable behaviours and make the vector
  // reallocate. Those newcomers are visited too, but get no call until RunStarts has started them.
  for (std::size_t k = 0; k < items.size(); ++k)
    if (Behaviour* b = items[k]; b && b->started_) (b->*call)();
}

// Expects a behaviour that isn't running: a second call without Halt would enter it twice and lose
// the first positions.
void Runtime::Run(Behaviour& b) {
  auto& i = impl();
  b.running_ = true;
  // Remembered so that Halt finds the slot without a search; EndOfFrame rewrites it when it closes
  // gaps.
  b.runIndex_ = i.running.size();
  i.running.push_back(&b);
  b.phases_ = LearnedPhases(b);
  for (int k = 0; k < 4; ++k)
    if (b.phases_ & (1u << k)) {
      b.phaseIndex_[k] = i.phases[k].items.size();
      i.phases[k].items.push_back(&b);
    }
  if (!b.started_) i.startQueue.emplace_back(&b);
}

// Leaves null slots behind, as a list may be being walked. Calling it twice does no harm: the slot
// then holds null or another behaviour and fails the comparison.
void Runtime::Halt(Behaviour& b) {
  auto& i = impl();
  b.running_ = false;
  if (b.runIndex_ < i.running.size() && i.running[b.runIndex_] == &b) {
    i.running[b.runIndex_] = nullptr;
    i.runningHasHoles = true;
  }
  for (int k = 0; k < 4; ++k) {
    auto& list = i.phases[k];
    if ((b.phases_ & (1u << k)) && b.phaseIndex_[k] < list.items.size() && list.items[b.phaseIndex_[k]] == &b) {
      list.items[b.phaseIndex_[k]] = nullptr;
      list.holes = true;
    }
  }
}

// Can contain nulls between a Halt and the next EndOfFrame, so callers must skip them.
const std::vector<Behaviour*>& Runtime::runningBehaviours() { return impl().running; }

// ---- coroutines ----------------------------------------------------------------------

CoroutineHandle Runtime::StartCoroutine(Behaviour& owner, Coroutine routine) {
  auto& i = impl();
  if (!owner.gameObject().activeInHierarchy()) {
    Log::Warning("Coroutine couldn't be started because the game object '" + owner.gameObject().name() +
                 "' is inactive!");
    return 0;
  }
  // From here the handle is owned by hand: whoever drops it from the list must destroy it.
  Coroutine::Handle h = routine.release();
  if (!h) return 0;
  const CoroutineHandle id = i.nextRoutine++;
  // Listed before it first runs, so the routine can already be stopped from inside.
  i.routines.push_back({id, &owner, h});
  // A coroutine may start another, so the outer id is put back afterwards.
  const CoroutineHandle outer = i.runningRoutine;
  i.runningRoutine = id;
  // Stays true if RunFirst throws, so a failed routine is cleaned up like a finished one.
  bool done = true;
  try {
    done = Coroutine::RunFirst(h);
  } catch (const std::exception& e) {
    Log::Error(std::string("Coroutine failed: ") + e.what());
  }
  i.runningRoutine = outer;
  // Looked up again by id, since the first run may have started other routines and moved the
  // entries.
  for (auto& r : i.routines)
    if (r.id == id) {
      if (done || r.stopped) {
        r.handle.destroy();
        // The empty entry stays until RunCoroutines erases it, because that loop may be the one
        // running now.
        r.handle = {};
      }
      break;
    }
  return id;
}

void Runtime::StopCoroutine(Behaviour& owner, CoroutineHandle id) {
  auto& i = impl();
  for (auto& r : i.routines) {
    // The owner must match as well, so a behaviour can't stop another's routine by its id.
    if (r.id != id || r.owner != &owner || !r.handle) continue;
    if (i.runningRoutine == id) {
      // A routine stopping itself is still executing in the frame that destroy would free.
      r.stopped = true;  // destroyed once it suspends
    } else {
      r.handle.destroy();
      r.handle = {};
    }
  }
}

void Runtime::StopAllCoroutines(Behaviour& owner) {
  for (auto& r : impl().routines)
    if (r.owner == &owner && r.handle) StopCoroutine(owner, r.id);
}

void Runtime::RunCoroutines(bool fixedPhase) {
  auto& i = impl();
  // Routines started during this pass lie beyond count and wait for the next one.
  const std::size_t count = i.routines.size();
  for (std::size_t k = 0; k < count; ++k) {
    if (!i.routines[k].handle || i.routines[k].stopped) continue;
    const CoroutineHandle id = i.routines[k].id;
    Coroutine::Handle h = i.routines[k].handle;
    i.runningRoutine = id;
    bool done = true;
    try {
      done = Coroutine::Advance(h, fixedPhase);
    } catch (const std::exception& e) {
      Log::Error(std::string("Coroutine failed: ") + e.what());
    }
    i.runningRoutine = 0;
    auto& r = i.routines[k];  // the vector may have grown
    if (done || r.stopped) {
      if (r.handle) r.handle.destroy();
      r.handle = {};
    }
  }
  // Erased only after the walk, so that k kept pointing at the right entry.
  std::erase_if(i.routines, [](const Impl::Routine& r) { return !r.handle; });
}

// ---- main-thread queue ---------------------------------------------------------------

void Runtime::Post(std::function<void()> callback) {
  auto& i = impl();
  std::lock_guard lock(i.queueMutex);
  i.queue.push_back(std::move(callback));
}

void Runtime::DrainMainThreadQueue() {
  auto& i = impl();
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard lock(i.queueMutex);
    // The callbacks run outside the lock, so a slow one doesn't block other threads in Post, and
    // what a callback posts waits for the next drain.
    batch.swap(i.queue);
  }
  for (auto& f : batch) f();
}

// ---- destruction ---------------------------------------------------------------------

void Runtime::Destroy(GameObject& object, float delaySeconds) {
  if (object.destroyed_) return;
  if (delaySeconds > 0) {
    // The pending flag stays unset, so the object can still be destroyed sooner; EndOfFrame then
    // discards this entry.
    impl().delayedDestroy.push_back({Time::time() + delaySeconds, Ref<GameObject>(&object)});
    return;
  }
  if (object.pendingDestroy_) return;
  object.pendingDestroy_ = true;
  impl().pendingDestroy.emplace_back(&object);
}

void Runtime::Destroy(Component& component) {
  if (dynamic_cast<Transform*>(&component)) {
    Log::Error("Destroying the transform component is not allowed; destroy the object instead.");
    return;
  }
  if (component.pendingDestroy_ || component.destroyed_) return;
  component.pendingDestroy_ = true;
  impl().pendingComponentDestroy.emplace_back(&component);
}

// Runs OnDisable and OnDestroy and frees the object before returning, so the caller's reference is
// dead afterwards.
void Runtime::DestroyImmediate(GameObject& object) {
  if (!object.destroyed_) DestroyNow(object);
}

namespace {
// Parents come before their children; DestroyNow relies on this order, and on its reverse when
// freeing.
void CollectSubtree(GameObject& go, std::vector<GameObject*>& out) {
  out.push_back(&go);
  for (Transform* c : go.transform().children()) CollectSubtree(c->gameObject(), out);
}
}  // namespace

void Runtime::DestroyNow(GameObject& root) {
  std::vector<GameObject*> subtree;
  CollectSubtree(root, subtree);
  // The whole subtree is marked first, so a callback that destroys one of these objects again has
  // no effect.
  for (GameObject* go : subtree) go->destroyed_ = true;
  // Switch everything off, then tell each behaviour it goes, parents first.
  for (GameObject* go : subtree) {
    go->activeInHierarchy_ = false;
    for (std::size_t k = 0; k < go->components_.size(); ++k) {
      Component& c = *go->components_[k];
      if (auto* b = dynamic_cast<Behaviour*>(&c)) {
        StopAllCoroutines(*b);
        if (b->running_) {
          Halt(*b);
          b->OnDisable();
        }
      }
      ActiveRegistry::Leave(c);
    }
  }
  // A second pass, so each running behaviour in the subtree has had OnDisable before the first
  // OnDestroy, while the objects all still exist.
  for (GameObject* go : subtree) {
    for (std::size_t k = 0; k < go->components_.size(); ++k) {
      Component& c = *go->components_[k];
      if (auto* b = dynamic_cast<Behaviour*>(&c); b && b->awoken_ && !c.destroyed_) b->OnDestroy();
      c.destroyed_ = true;
      ActiveRegistry::Leave(c);  // OnDestroy may have re-enabled something
      c.InvalidateReferences();
    }
    go->InvalidateReferences();
  }
  // Only the root has a parent that survives, so only its link needs cutting.
  if (Transform* p = root.transform().parent()) {
    auto& siblings = p->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), &root.transform()), siblings.end());
    root.transform().parent_ = nullptr;
  }
  // Children first, so no object outlives the scene's record of it.
  for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) TakeFromScene(**it).reset();
}

std::unique_ptr<GameObject> Runtime::TakeFromScene(GameObject& go) {
  auto& objects = go.scene_->objects_;
  const std::size_t idx = go.sceneIndex_;
  std::unique_ptr<GameObject> owned = std::move(objects[idx]);
  // Fills the gap with the last object, which is fast but doesn't keep order: taking B from A, B,
  // C, D leaves A, D, C, and D's index becomes 1. The last object itself needs no move; its slot
  // is already null.
  if (idx + 1 != objects.size()) {
    objects[idx] = std::move(objects.back());
    objects[idx]->sceneIndex_ = idx;
  }
  objects.pop_back();
  return owned;
}

void Runtime::DestroyComponentNow(Component& c) {
  // Fetched now, since c may no longer be used once the erase below has run.
  GameObject& go = c.gameObject();
  if (auto* b = dynamic_cast<Behaviour*>(&c)) {
    StopAllCoroutines(*b);
    if (b->running_) {
      Halt(*b);
      b->OnDisable();
    }
    if (b->awoken_) b->OnDestroy();
  }
  c.destroyed_ = true;
  ActiveRegistry::Leave(c);
  c.InvalidateReferences();
  auto& comps = go.components_;
  comps.erase(std::remove_if(comps.begin(), comps.end(), [&](auto& p) { return p.get() == &c; }), comps.end());
}

void Runtime::DontDestroyOnLoad(GameObject& object) {
  // The whole tree moves, even when a child is passed, so parent and children stay in one scene.
  GameObject& root = object.transform().root().gameObject();
  if (root.scene_ != impl().persistent.get()) MoveToScene(root, *impl().persistent);
}

Scene& Runtime::persistentScene() { return *impl().persistent; }

void Runtime::MoveToScene(GameObject& root, Scene& to) {
  std::vector<GameObject*> subtree;
  CollectSubtree(root, subtree);
  for (GameObject* go : subtree) {
    if (go->scene_ == &to) continue;
    std::unique_ptr<GameObject> owned = TakeFromScene(*go);
    go->scene_ = &to;
    // The size before the push is the slot the object is about to take.
    go->sceneIndex_ = to.objects_.size();
    to.objects_.push_back(std::move(owned));
  }
}

void Runtime::EndOfFrame() {
  auto& i = impl();
  const double now = Time::time();
  // Due objects join pendingDestroy and are torn down further below in this same call.
  for (auto& d : i.delayedDestroy)
    if (d.at <= now)
      if (GameObject* go = d.object.get()) Destroy(*go);
  std::erase_if(i.delayedDestroy, [&](auto& d) { return d.at <= now || !d.object; });

  // Repeats because OnDisable and OnDestroy may queue more destruction. Within a round, components
  // go before objects.
  while (!i.pendingComponentDestroy.empty() || !i.pendingDestroy.empty()) {
    auto components = std::move(i.pendingComponentDestroy);
    i.pendingComponentDestroy.clear();
    for (auto& c : components)
      if (Component* p = c.get(); p && !p->destroyed_) DestroyComponentNow(*p);
    auto objects = std::move(i.pendingDestroy);
    i.pendingDestroy.clear();
    for (auto& o : objects)
      if (GameObject* go = o.get(); go && !go->destroyed_) DestroyNow(*go);
  }

  if (i.runningHasHoles) {
    // Now the gaps can close: A, null, C becomes A, C, and C's index drops from 2 to 1.
    std::erase(i.running, nullptr);
    for (std::size_t k = 0; k < i.running.size(); ++k) i.running[k]->runIndex_ = k;
    i.runningHasHoles = false;
  }
  for (int p = 0; p < 4; ++p) {
    auto& list = i.phases[p];
    if (!list.holes) continue;
    std::erase(list.items, nullptr);
    for (std::size_t k = 0; k < list.items.size(); ++k) list.items[k]->phaseIndex_[p] = k;
    list.holes = false;
  }
  // Comes after the destruction, so the systems of the last stage see the outcome of both.
  SceneManagerEndOfFrame();
  RunSystems(Stage::EndOfFrame);
}

// ---- scenes and reset ----------------------------------------------------------------

Scene& Runtime::CreateScene(const std::string& name, int buildIndex) {
  auto& i = impl();
  // Held by pointer, so a Scene reference stays valid when the vector grows.
  i.scenes.push_back(std::make_unique<Scene>(name, buildIndex));
  return *i.scenes.back();
}

void Runtime::UnloadScene(Scene& scene) {
  auto& i = impl();
  // Roots only: destroying a root takes its children.
  for (GameObject* root : scene.GetRootGameObjects())
    if (!root->destroyed_) DestroyNow(*root);
  // Cleared before the scene is freed, or active would dangle.
  if (i.active == &scene) i.active = nullptr;
  std::erase_if(i.scenes, [&](auto& s) { return s.get() == &scene; });
}

void Runtime::OnReset(std::function<void()> reset) { impl().resets.push_back(std::move(reset)); }

// Systems, registered resets and learned phases survive; the persistent scene is emptied but kept.
void Runtime::Reset() {
  auto& i = impl();
  while (!i.scenes.empty()) UnloadScene(*i.scenes.back());
  for (GameObject* root : i.persistent->GetRootGameObjects())
    if (!root->destroyed_) DestroyNow(*root);
  // Cleared after the scenes are gone, as the callbacks run by their destruction may have added
  // entries.
  i.running.clear();
  i.runningHasHoles = false;
  for (auto& list : i.phases) list = {};
  i.startQueue.clear();
  for (auto& r : i.routines)
    if (r.handle) r.handle.destroy();
  i.routines.clear();
  i.pendingDestroy.clear();
  i.pendingComponentDestroy.clear();
  i.delayedDestroy.clear();
  {
    std::lock_guard lock(i.queueMutex);
    i.queue.clear();
  }
  i.quit = false;
  ActiveRegistry::Clear();
  Time::state() = Time::State{};
  SceneManagerReset();
  // Last, so these run against state that is already cleared.
  for (auto& r : i.resets) r();
}

}  // namespace engine
