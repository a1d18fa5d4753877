/*
 * Turns a held pointer's horizontal travel into a slide between two neighbouring cards. Update
 * measures the travel and picks the cards, Slide animates both, and the outgoing card's completion
 * moves INDEX and lets input in again.
 */
#include "game/ui/carousel.h"

#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/input/input.h"
#include "engine/tween/value_tweens.h"

ENGINE_REFLECT(TestScroll) {
  type.Base<engine::Behaviour>();
  type.Field("Image_Cars", &TestScroll::Image_Cars)
      .Field("Time_Scroll", &TestScroll::Time_Scroll)
      .Field("ease", &TestScroll::ease)
      .Field("DELTA", &TestScroll::DELTA)
      .Field("plus", &TestScroll::plus)
      .Field("INDEX", &TestScroll::INDEX);
}

void TestScroll::OnEnable() {
  sequence_.Kill();
  sequence_ = engine::tween::NewSequence();
  sequence_.SetOwner(*this);
}

bool TestScroll::HasCard(int i) const {
  // The range is tested before the entry itself, so an index of -1 or one past the end is simply
  // no card.
  return i >= 0 && i < static_cast<int>(Image_Cars.size()) && Image_Cars[static_cast<std::size_t>(i)];
}

void TestScroll::Update() {
  if (!IS_CAN_TRANSLATE) return;
  if (engine::Input::GetMouseButtonDown(0)) {
    StarPosition = engine::Input::mousePosition();
    return;
  }
  if (!engine::Input::GetMouseButton(0)) return;
  const float d = engine::Input::mousePosition().x - StarPosition.x;
  // With DELTA at 120, a travel of 119 pixels does nothing and -120 is a left swipe.
  if (std::abs(d) < DELTA) return;
  engine::Log::Info(std::to_string(INDEX));
  if (d < 0) {
    // The last card has no next one to bring in: the swipe is ignored, as on the first.
    if (HasCard(INDEX) && HasCard(INDEX + plus)) Slide(INDEX, -kSlideOut, INDEX + plus, 1);
  } else if (INDEX >= 1 && HasCard(INDEX) && HasCard(INDEX - 1)) {
    Slide(INDEX, kSlideOut, INDEX - 1, -1);
  }
}

void TestScroll::Slide(int out, float outX, int in, int step) {
  // The card is dereferenced unchecked, so callers must have passed both indices through HasCard.
  auto slide = [this](int card, float x) {
    engine::RectTransform& rect = *Image_Cars[static_cast<std::size_t>(card)];
    return engine::tween::DOAnchorPosX(
               rect, [&rect] { return rect.anchoredPosition; },
               [&rect](engine::Vector2 p) { rect.anchoredPosition = p; }, x, Time_Scroll)
        .SetEase(ease);
  };
  // Closed before the tweens are built, so Update cannot start a second slide over this one.
  IS_CAN_TRANSLATE = false;
  engine::tween::Tween first = slide(out, outX);
  first.OnComplete([this, step] {
    INDEX += step;
    IS_CAN_TRANSLATE = true;
  });
  sequence_.Kill();
  sequence_ = engine::tween::NewSequence();
  sequence_.SetOwner(*this);
  // Join runs the incoming slide alongside the outgoing one rather than after it.
  sequence_.Append(first).Join(slide(in, 0));
}
