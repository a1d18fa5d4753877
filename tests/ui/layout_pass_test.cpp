// The frame's layout with the overlay drawing, as in a window: one pass a frame while
// the tree stays, and the pointer hits what was drawn, also right after the tree changed.
#include <string>
#include <vector>

#include "engine/render/platform.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/draw_list.h"
#include "engine/ui/image.h"
#include "engine/ui/pointer_events.h"
#include "ui_fixture.h"

namespace engine {
namespace {

class DrawnUITest : public testing::UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    DisplayOptions o;
    o.drawHeadless = true;  // the overlay passes run as in a window
    Display::Init(o);
  }
  void TearDown() override {
    Display::Shutdown();
    UITest::TearDown();
  }
  std::uint64_t PassesOver(int frames) {
    const std::uint64_t before = UISystem::layoutPasses();
    for (int i = 0; i < frames; ++i) Runtime::Step(kFrame);
    return UISystem::layoutPasses() - before;
  }
};

class Clicks final : public Behaviour, public IPointerClickHandler {
 public:
  int count = 0;
  void OnPointerClick(PointerEventData&) override { ++count; }
};

// Moves its element during Update, after the pointer's pass.
class MoveInUpdate final : public Behaviour {
 public:
  Vector2 to{0, 0};
  void Update() override { GetComponent<RectTransform>()->anchoredPosition = to; }
};

TEST_F(DrawnUITest, OneLayoutPassAFrameWhileTheTreeStays) {
  Canvas& canvas = MakeCanvas();
  Add<Image>(canvas.transform(), "back", {640, 360}, {400, 400});
  Runtime::Step(kFrame);
  EXPECT_EQ(PassesOver(3), 3u);

  // Added between frames: laid out again for the pointer, and clicked at once.
  Image& late = Add<Image>(canvas.transform(), "late", {300, 300}, {50, 50});
  Clicks& clicks = late.gameObject().AddComponent<Clicks>();
  Click({300, 300});
  EXPECT_EQ(clicks.count, 1);
  EXPECT_EQ(PassesOver(2), 2u);

  // Deactivated and reactivated: the kept element list follows.
  late.gameObject().SetActive(false);
  Click({300, 300});
  EXPECT_EQ(clicks.count, 1);
  late.gameObject().SetActive(true);
  Click({300, 300});
  EXPECT_EQ(clicks.count, 2);

  // Moved during Update: the click lands where it was drawn.
  late.gameObject().AddComponent<MoveInUpdate>().to = {500, 300};
  Runtime::Step(kFrame);
  Click({300, 300});
  EXPECT_EQ(clicks.count, 2);
  Click({500, 300});
  EXPECT_EQ(clicks.count, 3);
}

TEST_F(DrawnUITest, AKeptElementListReadsItsGroupsAfresh) {
  Canvas& canvas = MakeCanvas();
  RectTransform& panel = Add<RectTransform>(canvas.transform(), "panel", {640, 360}, {400, 400});
  CanvasGroup& group = panel.gameObject().AddComponent<CanvasGroup>();
  Image& image = Add<Image>(panel.transform(), "image", {200, 200}, {100, 100});
  Clicks& clicks = image.gameObject().AddComponent<Clicks>();
  Runtime::Step(kFrame);

  group.alpha = 0.25f;
  DrawList list;
  UISystem::BuildDrawList(list);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_FLOAT_EQ(list[0].color.a, 0.25f * image.color.a);

  group.blocksRaycasts = false;
  Click({640, 360});  // the image's centre
  EXPECT_EQ(clicks.count, 0);
  group.blocksRaycasts = true;
  Click({640, 360});
  EXPECT_EQ(clicks.count, 1);
}

}  // namespace
}  // namespace engine
