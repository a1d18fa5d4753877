// The card carousel: a swipe as long as DELTA slides the shown card out and its
// neighbour in; shorter swipes, a right swipe on the first card and a left swipe on the
// last move nothing.
#include "game/ui/carousel.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/engine_test_fixture.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"

namespace {

constexpr float kCarouselFrame = 0.02f;

class Carousel : public engine::testing::EngineTest {
 protected:
  // Three cards, the one shown at x 0 and the others waiting off to the right.
  TestScroll& Make(int shown) {
    engine::GameObject& go = engine::GameObject::Create("Carousel");
    go.SetActive(false);
    auto& scroll = go.AddComponent<TestScroll>();
    scroll.Time_Scroll = 0.2f;
    scroll.DELTA = 100;
    scroll.INDEX = shown;
    for (int i = 0; i < 3; ++i) {
      auto& card = engine::GameObject::Create("Card" + std::to_string(i)).AddComponent<engine::RectTransform>();
      card.anchoredPosition = {i == shown ? 0.0f : (i < shown ? -1000.0f : 1000.0f), 0};
      scroll.Image_Cars.emplace_back(&card);
    }
    go.SetActive(true);
    engine::Runtime::Step(kCarouselFrame);
    return scroll;
  }
  static void Swipe(float from, float to) {
    engine::Input::SimulateMousePosition({from, 300});
    engine::Input::SimulateMouseButton(0, true);
    engine::Runtime::Step(kCarouselFrame);
    engine::Input::SimulateMousePosition({to, 300});
    engine::Runtime::Step(kCarouselFrame);
    engine::Input::SimulateMouseButton(0, false);
    for (int i = 0; i < 20; ++i) engine::Runtime::Step(kCarouselFrame);
  }
  static float X(const TestScroll& s, int card) { return s.Image_Cars[card]->anchoredPosition.x; }
};

TEST_F(Carousel, ASwipeSlidesOneCardOutAndTheNextIn) {
  struct Case {
    const char* name;
    int shown;
    float from, to;
    int index;   // shown afterwards
    float outX;  // where the card shown before ends
  } cases[] = {{"left swipe", 0, 500, 400, 1, -1000},
               {"right swipe", 1, 400, 500, 0, 1000},
               {"short left swipe", 0, 500, 401, 0, 0},
               {"right swipe on the first card", 0, 400, 600, 0, 0},
               {"left swipe on the last card", 2, 600, 400, 2, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Runtime::Reset();
    TestScroll& scroll = Make(c.shown);
    Swipe(c.from, c.to);
    EXPECT_EQ(scroll.INDEX, c.index);
    EXPECT_TRUE(scroll.IS_CAN_TRANSLATE);
    EXPECT_FLOAT_EQ(X(scroll, c.shown), c.outX);
    EXPECT_FLOAT_EQ(X(scroll, c.index), 0) << "the card shown now stands in the middle";
  }
}

}  // namespace
