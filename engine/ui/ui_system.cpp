#include "engine/ui/ui_system.h"

#include <algorithm>
#include <map>

#include "engine/core/active_registry.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/input/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/gui.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_overlay.h"

namespace engine {
namespace {

// A canvas group in effect over some elements, with its nearest enclosing one (-1:
// none). What it says is read afresh at each use: alphas fade while the tree stays.
struct GroupNode {
  CanvasGroup* group;
  int parent;
  float alpha = 1;
  bool blocks = true;
};

// A visible element in drawing order with what its canvas groups say.
struct Element {
  Graphic* graphic;
  int group;  // index into the group nodes, -1: none
  float alpha = 1;
  bool blocks = true;
};

struct Pointer {
  bool pressed = false;
  bool dragging = false;
  Vector2 last{0, 0};
  PointerEventData data;
  Ref<GameObject> pressTarget, clickTarget, dragTarget;
};

struct State {
  std::vector<Ref<Canvas>> canvases;  // in the order enabled
  bool posted = false, registered = false;
  float dragThreshold = 10;
  std::uint64_t seenPresses = 0, seenReleases = 0;
  std::map<int, Pointer> pointers;  // by pointer id: the mouse, and the fingers held
  // The element list, kept while the hierarchy and the root canvases' order stay.
  std::vector<Element> elements;
  std::vector<GroupNode> groups;
  std::vector<Canvas*> roots;
  bool elementsValid = false;
  std::uint64_t elementsAt = 0;
  // The last layout pass: whether one ran since the previous frame's pointer pass, and
  // the hierarchy and screen it placed.
  bool laidOut = false, laidOutSincePointer = false;
  std::uint64_t laidOutAt = 0;
  Vector2 laidOutScreen{0, 0};
  std::uint64_t layoutPasses = 0;
};

State& state() {
  static State s;
  return s;
}

const bool uiSystemResets = [] {
  Runtime::OnReset([] {
    State& s = state();
    s.canvases.clear();
    s.pointers.clear();
    s.seenPresses = Input::pointerPressCount();
    s.seenReleases = Input::pointerReleaseCount();
    s.posted = s.registered;  // a registration still queued was wiped with the queue
    s.elementsValid = s.laidOut = s.laidOutSincePointer = false;
    GUI::Clear();
  });
  return true;
}();

Vector2 ScreenSize() { return {float(Screen::width()), float(Screen::height())}; }

// Whether the pointer pass has anything to hit-test: a press or release since the last
// pass, a finger down, or a pointer still held.
bool PointerBusy(const State& s) {
  if (Input::pointerPressCount() != s.seenPresses || Input::pointerReleaseCount() != s.seenReleases) return true;
  if (Input::touchCount() > 0) return true;
  for (const auto& [id, p] : s.pointers)
    if (p.pressed) return true;
  return false;
}

// In a window the overlay lays out just before drawing, so the pointer reads the layout
// that was last drawn, which is what the player pressed. The pointer lays out itself when
// the tree or the screen changed since the last layout, or when nothing was drawn and it
// has a press to hit-test; a frame with neither (most frames headless) places nothing.
void Frame() {
  State& s = state();
  GUI::Clear();
  const bool changed = !s.laidOut || s.laidOutAt != ActiveRegistry::changes() || s.laidOutScreen != ScreenSize();
  if (changed || (!s.laidOutSincePointer && PointerBusy(s))) UISystem::Layout();
  s.laidOutSincePointer = false;
  UISystem::ProcessPointer();
}

bool Usable(Component& c) {
  if (auto* b = dynamic_cast<Behaviour*>(&c)) return b->isActiveAndEnabled();
  return c.gameObject().activeInHierarchy();
}

std::vector<Canvas*> RootCanvases() {
  std::vector<Canvas*> roots;
  for (auto& ref : state().canvases)
    if (Canvas* c = ref.get(); c && c->isActiveAndEnabled() && !c->transform().parent()) roots.push_back(c);
  std::stable_sort(roots.begin(), roots.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  return roots;
}

void Collect(Transform& t, int group, State& s) {
  GameObject& go = t.gameObject();
  if (!go.activeInHierarchy()) return;
  if (CanvasGroup* g = go.GetComponent<CanvasGroup>(); g && g->isActiveAndEnabled()) {
    s.groups.push_back({g, group});
    group = int(s.groups.size()) - 1;
  }
  for (Graphic* gr : go.GetComponents<Graphic>())
    if (gr->isActiveAndEnabled()) s.elements.push_back({gr, group});
  for (Transform* child : t.children()) Collect(*child, group, s);
}

// The visible elements in drawing order, rebuilt only when the hierarchy or the root
// canvases' order changed; what their groups say is worked out at each call.
std::vector<Element>& Elements() {
  State& s = state();
  std::vector<Canvas*> roots = RootCanvases();
  if (!s.elementsValid || s.elementsAt != ActiveRegistry::changes() || roots != s.roots) {
    s.elements.clear();
    s.groups.clear();
    for (Canvas* c : roots) Collect(c->transform(), -1, s);
    s.roots = std::move(roots);
    s.elementsAt = ActiveRegistry::changes();
    s.elementsValid = true;
  }
  for (GroupNode& n : s.groups) {  // parents come before their children
    const GroupNode* up = n.parent < 0 || n.group->ignoreParentGroups ? nullptr : &s.groups[std::size_t(n.parent)];
    n.alpha = up ? up->alpha * n.group->alpha : n.group->alpha;
    n.blocks = up ? up->blocks && n.group->blocksRaycasts : n.group->blocksRaycasts;
  }
  for (Element& e : s.elements) {
    const GroupNode* g = e.group < 0 ? nullptr : &s.groups[std::size_t(e.group)];
    e.alpha = g ? g->alpha : 1.0f;
    e.blocks = g ? g->blocks : true;
  }
  return s.elements;
}

// Places the active elements under `t`, whose rectangle is `rect` (null: `t` has no
// RectTransform), parents before children.
void PlaceTree(Transform& t, const Rect* rect) {
  for (Transform* child : t.children()) {
    if (!child->gameObject().activeInHierarchy()) continue;
    if (RectTransform* rt = child->gameObject().GetComponent<RectTransform>()) {
      const Rect own = rt->PlaceIn(rect);
      PlaceTree(*child, &own);
    } else {
      PlaceTree(*child, nullptr);
    }
  }
}

// The first object from `start` up through its parents with a usable handler I.
template <class I> GameObject* FindHandler(GameObject* start) {
  for (Transform* t = start ? &start->transform() : nullptr; t; t = t->parent())
    for (auto& c : t->gameObject().components())
      if (!c->destroyed() && dynamic_cast<I*>(c.get()) && Usable(*c)) return &t->gameObject();
  return nullptr;
}

// Calls every usable handler I on the object; handlers may change the scene meanwhile.
template <class I, class F> void Send(const Ref<GameObject>& target, F&& call) {
  GameObject* go = target.get();
  if (!go) return;
  std::vector<Ref<Component>> handlers;
  for (auto& c : go->components())
    if (dynamic_cast<I*>(c.get())) handlers.emplace_back(c.get());
  for (auto& h : handlers)
    if (Component* c = h.get(); c && !c->destroyed() && Usable(*c)) call(*dynamic_cast<I*>(c));
}

void Press(Pointer& p, int id, const Vector2& pos) {
  GameObject* hit = UISystem::Raycast(pos);
  p = {};
  p.data.pointerId = id;
  p.pressed = true;
  p.last = pos;
  p.data.position = pos;
  p.data.pressPosition = pos;
  p.data.pointerEnter = hit;
  GameObject* down = FindHandler<IPointerDownHandler>(hit);
  p.clickTarget = FindHandler<IPointerClickHandler>(hit);
  p.pressTarget = down ? down : p.clickTarget.get();
  p.dragTarget = FindHandler<IDragHandler>(hit);
  p.data.pointerPress = p.pressTarget;
  Send<IPointerDownHandler>(p.pressTarget, [&](IPointerDownHandler& h) { h.OnPointerDown(p.data); });
}

void Move(Pointer& p, const Vector2& pos) {
  p.data.delta = pos - p.last;
  p.data.position = pos;
  p.last = pos;
  if (p.dragTarget && !p.dragging) {
    bool threshold = true;
    Send<IDragHandler>(p.dragTarget, [&](IDragHandler& h) { threshold = threshold && h.useDragThreshold(); });
    if (threshold && glm::length(pos - p.data.pressPosition) < state().dragThreshold) return;
    p.dragging = p.data.dragging = true;
    GameObject* begin = FindHandler<IBeginDragHandler>(p.dragTarget.get());
    Send<IBeginDragHandler>(begin, [&](IBeginDragHandler& h) { h.OnBeginDrag(p.data); });
    // Dragging something other than what was pressed ends the press without a click.
    if (p.pressTarget && !(p.pressTarget == p.dragTarget)) {
      Send<IPointerUpHandler>(p.pressTarget, [&](IPointerUpHandler& h) { h.OnPointerUp(p.data); });
      p.pressTarget.reset();
      p.clickTarget.reset();
    }
  }
  if (p.dragging && p.data.delta != Vector2(0))
    Send<IDragHandler>(p.dragTarget, [&](IDragHandler& h) { h.OnDrag(p.data); });
}

// `click`: false for a finger the system took away (a cancel), which clicks nothing.
void Release(Pointer& p, const Vector2& pos, bool click = true) {
  p.data.position = pos;
  GameObject* hit = UISystem::Raycast(pos);
  p.data.pointerEnter = hit;
  Send<IPointerUpHandler>(p.pressTarget, [&](IPointerUpHandler& h) { h.OnPointerUp(p.data); });
  if (click && p.clickTarget && FindHandler<IPointerClickHandler>(hit) == p.clickTarget.get())
    Send<IPointerClickHandler>(p.clickTarget, [&](IPointerClickHandler& h) { h.OnPointerClick(p.data); });
  if (p.dragging) {
    GameObject* end = FindHandler<IEndDragHandler>(p.dragTarget.get());
    Send<IEndDragHandler>(end, [&](IEndDragHandler& h) { h.OnEndDrag(p.data); });
  }
  p = {};
}

}  // namespace

void UISystem::Install() {
  State& s = state();
  if (s.posted) return;
  s.posted = true;
  // Registered from the main-thread queue, never from inside another system's run: the
  // runtime's list of systems must not grow while it is being walked.
  Runtime::Post([] {
    if (state().registered) return;
    state().registered = true;
    state().seenPresses = Input::pointerPressCount();
    state().seenReleases = Input::pointerReleaseCount();
    Runtime::AddSystem(Stage::PreUpdate, "ui", Frame);
    InstallOverlay();
  });
}

bool UISystem::installed() { return state().registered; }

void UISystem::Join(Canvas& canvas) {
  Install();
  state().canvases.emplace_back(&canvas);
}

void UISystem::Leave(Canvas& canvas) {
  std::erase_if(state().canvases, [&](const Ref<Canvas>& c) { return !c || c.get() == &canvas; });
}

void UISystem::Layout() {
  State& s = state();
  const Vector2 screen = ScreenSize();
  ++s.layoutPasses;
  for (Canvas* c : RootCanvases()) {
    c->FitScreen(screen);
    const RectTransform* rt = c->GetComponent<RectTransform>();
    const Rect own = rt ? rt->rect() : Rect{};
    PlaceTree(c->transform(), rt ? &own : nullptr);
  }
  s.laidOut = true;
  s.laidOutScreen = screen;
  s.laidOutAt = ActiveRegistry::changes();
}

void UISystem::LayoutToDraw() {
  Layout();
  state().laidOutSincePointer = true;
}

std::vector<GameObject*> UISystem::RaycastAll(const Vector2& screen) {
  std::vector<GameObject*> hits;
  auto& elements = Elements();
  for (auto it = elements.rbegin(); it != elements.rend(); ++it)
    if (it->blocks && it->graphic->raycastTarget && it->graphic->HitTest(screen))
      hits.push_back(&it->graphic->gameObject());
  return hits;
}

GameObject* UISystem::Raycast(const Vector2& screen) {
  auto& elements = Elements();
  for (auto it = elements.rbegin(); it != elements.rend(); ++it)
    if (it->blocks && it->graphic->raycastTarget && it->graphic->HitTest(screen)) return &it->graphic->gameObject();
  return nullptr;
}

namespace {

// The mouse: presses and releases counted since start, so none is missed.
void ProcessMouse(State& s) {
  const Vector2 pos = Vector2(Input::mousePosition());
  const auto presses = Input::pointerPressCount(), releases = Input::pointerReleaseCount();
  Pointer& p = s.pointers[PointerEventData::kMouse];
  if (!p.pressed && presses > s.seenPresses && !Input::pointerIsTouch()) {
    Press(p, PointerEventData::kMouse, pos);
  } else if (p.pressed && pos != p.last) {
    Move(p, pos);
  }
  s.seenPresses = presses;
  if (p.pressed && releases > s.seenReleases) Release(p, pos);
  s.seenReleases = releases;
}

// Each finger: pressed when it lands, moved, released when it lifts. A finger that landed
// and lifted between two frames is a tap all the same; one that went without a word (the
// input was reset) is released where it was last.
void ProcessFingers(State& s) {
  std::vector<int> down;
  for (int i = 0, n = Input::touchCount(); i < n; ++i) {
    const Touch t = Input::GetTouch(i);
    if (t.fingerId == PointerEventData::kMouse) continue;  // not a finger id we can keep apart
    Pointer& p = s.pointers[t.fingerId];
    if (!p.pressed) Press(p, t.fingerId, t.position);
    if (t.position != p.last) Move(p, t.position);
    if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
      Release(p, t.position, t.phase == TouchPhase::Ended);
      s.pointers.erase(t.fingerId);
    } else {
      down.push_back(t.fingerId);
    }
  }
  for (auto it = s.pointers.begin(); it != s.pointers.end();) {
    if (it->first == PointerEventData::kMouse || std::find(down.begin(), down.end(), it->first) != down.end()) {
      ++it;
      continue;
    }
    Release(it->second, it->second.last, false);
    it = s.pointers.erase(it);
  }
}

}  // namespace

void UISystem::ProcessPointer() {
  State& s = state();
  ProcessMouse(s);
  ProcessFingers(s);
}

void UISystem::BuildDrawList(DrawList& out) {
  for (const Element& e : Elements()) e.graphic->Build(out, e.alpha);
  GUI::Build(out, Screen::height());
}

std::uint64_t UISystem::layoutPasses() { return state().layoutPasses; }

float UISystem::dragThreshold() { return state().dragThreshold; }
void UISystem::dragThreshold(float pixels) { state().dragThreshold = std::max(0.0f, pixels); }

}  // namespace engine
