/*
 * Simulates presses, moves and releases and checks which objects receive the events and in what
 * order. Buttons count clicks through listeners, and a recording behaviour keeps its events as
 * strings so that a whole sequence can be compared at once. Tests step one frame after building
 * the tree and before pointing at it, so that the elements have been laid out.
 */
#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/pointer_events.h"
#include "ui_fixture.h"

namespace engine {
namespace {

using PointerTest = testing::UITest;

// Writes down every pointer event it gets.
class Recorder final : public Behaviour,
                       public IPointerDownHandler,
                       public IPointerUpHandler,
                       public IPointerClickHandler,
                       public IBeginDragHandler,
                       public IDragHandler,
                       public IEndDragHandler {
 public:
  std::vector<std::string> events;
  // Kept apart from the event names, to check that each drag event carries the position of its own
  // move.
  std::vector<Vector2> dragPositions;
  void OnPointerDown(PointerEventData&) override { events.push_back("down"); }
  void OnPointerUp(PointerEventData&) override { events.push_back("up"); }
  void OnPointerClick(PointerEventData&) override { events.push_back("click"); }
  void OnBeginDrag(PointerEventData& e) override {
    events.push_back("begin");
    // The press position must stay where the button went down, although the pointer has moved on
    // by the time a drag begins.
    EXPECT_EQ(e.pressPosition, Vector2(100, 100));
  }
  void OnDrag(PointerEventData& e) override {
    events.push_back("drag");
    dragPositions.push_back(e.position);
  }
  void OnEndDrag(PointerEventData&) override { events.push_back("end"); }
};

TEST_F(PointerTest, ClickGoesToTheTopMostTargetUnlessItsGroupLetsItThrough) {
  struct Case {
    const char* name;
    // Blocking and interactability are separate: a group that doesn't block is passed over by the
    // hit test, while a disabled button still stops the pointer, so neither button gets the click.
    bool frontInteractable, groupInteractable, groupBlocks;
    int frontClicks, backClicks;
  } cases[] = {
      {"front button on top takes it", true, true, true, 1, 0},
      {"a group that stops blocking lets it through", true, true, false, 0, 1},
      {"a non-interactable button gets no click and still blocks", false, true, true, 0, 0},
      {"a non-interactable group disables its buttons", true, false, true, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Runtime::Reset();
    Canvas& canvas = MakeCanvas();
    // Covers the whole screen, so any click that the front lets through lands here.
    Button& back = Add<Button>(canvas.transform(), "back", {640, 360}, {1280, 720});
    back.gameObject().AddComponent<Image>();
    // Added after the back button, which places the panel and its children above it.
    CanvasGroup& group = Add<CanvasGroup>(canvas.transform(), "panel", {640, 360}, {1280, 720});
    Transform& panel = group.transform();
    group.interactable = c.groupInteractable;
    group.blocksRaycasts = c.groupBlocks;
    Button& front = Add<Button>(panel, "front", {640, 360}, {200, 100});
    front.gameObject().AddComponent<Image>();
    front.interactable = c.frontInteractable;
    int frontClicks = 0, backClicks = 0;
    front.onClick.AddListener([&] { ++frontClicks; });
    back.onClick.AddListener([&] { ++backClicks; });
    Runtime::Step(kFrame);
    // Inside the front button's 200 x 100 around (640, 360) as well as the back one.
    Click({650, 370});
    EXPECT_EQ(frontClicks, c.frontClicks);
    EXPECT_EQ(backClicks, c.backClicks);
  }
}

TEST_F(PointerTest, HigherSortingOrderIsHitFirstAndAReleaseElsewhereIsNoClick) {
  // Made first but given the higher order, so creation order alone would give the wrong answer.
  Canvas& top = MakeCanvas("top", 5);
  Canvas& bottom = MakeCanvas("bottom", 0);  // enabled later, but sorted under
  Button& high = Add<Button>(top.transform(), "high", {100, 100}, {50, 50});
  high.gameObject().AddComponent<Image>();
  Button& low = Add<Button>(bottom.transform(), "low", {100, 100}, {50, 50});
  low.gameObject().AddComponent<Image>();
  int highClicks = 0, lowClicks = 0;
  high.onClick.AddListener([&] { ++highClicks; });
  low.onClick.AddListener([&] { ++lowClicks; });
  Runtime::Step(kFrame);
  // The list runs from the front-most hit to the back-most.
  EXPECT_EQ(UISystem::RaycastAll({100, 100}), (std::vector<GameObject*>{&high.gameObject(), &low.gameObject()}));

  // Press and release within one frame still clicks.
  Input::SimulateMousePosition({100, 100});
  Input::SimulateMouseButton(0, true);
  // Both changes are queued before the frame steps, so the click can't be found by comparing the
  // button's state between frames.
  Input::SimulateMouseButton(0, false);
  Runtime::Step(kFrame);
  EXPECT_EQ(highClicks, 1);

  Press({100, 100});
  EXPECT_TRUE(high.pressed());
  // The button shows its pressed state through the tint of the Image on the same object, and
  // returns to normal even when the release gives no click.
  EXPECT_EQ(high.GetComponent<Image>()->tint(), high.pressedColor);
  // Leaves both buttons before the release: the pressed one loses its click and the one beneath
  // doesn't gain it.
  MoveTo({400, 400});
  Release();
  EXPECT_EQ(highClicks, 1);
  EXPECT_EQ(lowClicks, 0);
  EXPECT_EQ(high.GetComponent<Image>()->tint(), high.normalColor);
}

TEST_F(PointerTest, DragEventsCarryThePointerAfterTheThreshold) {
  Canvas& canvas = MakeCanvas();
  Recorder& r = Add<Recorder>(canvas.transform(), "area", {100, 100}, {300, 300});
  r.gameObject().AddComponent<Image>();
  Runtime::Step(kFrame);
  Press({100, 100});
  MoveTo({104, 100});  // under the threshold: no drag yet
  // Crossing the threshold sends the begin event and the first drag in the same move, both with
  // the pointer at (130, 100).
  MoveTo({130, 100});
  MoveTo({160, 90});
  Release();
  // The release is still over the pressed area, so a click follows even after a drag. It comes
  // after "up" and before "end".
  EXPECT_EQ(r.events, (std::vector<std::string>{"down", "begin", "drag", "drag", "up", "click", "end"}));
  EXPECT_EQ(r.dragPositions, (std::vector<Vector2>{{130, 100}, {160, 90}}));
}

TEST_F(PointerTest, EventsSkipDisabledHandlersAndMissesHitNothing) {
  Canvas& canvas = MakeCanvas();
  Recorder& parent = Add<Recorder>(canvas.transform(), "parent", {100, 100}, {300, 300});
  Recorder& child = Add<Recorder>(parent.transform(), "child", {150, 150}, {100, 100});
  // Only the child has an Image to be hit; the parent has none.
  child.gameObject().AddComponent<Image>();
  child.enabled(false);  // the event goes up to the parent
  Runtime::Step(kFrame);
  // Lies within the parent's rectangle, from -50 to 250, but that has no image, so the parent
  // records nothing either.
  Click({0, 0});  // outside the image: nothing
  Click({150, 150});
  EXPECT_TRUE(child.events.empty());
  // One full set of events, from the second click: the disabled child was hit, and its enabled
  // ancestor handled them.
  EXPECT_EQ(parent.events, (std::vector<std::string>{"down", "up", "click"}));
}

}  // namespace
}  // namespace engine
