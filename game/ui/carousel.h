// A swipe carousel of car cards: a swipe left slides the shown card out to the left and
// the next one in, a swipe right brings the previous one back. The swipe is measured
// from where the primary pointer went down; no new swipe starts while a slide runs.
#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"
#include "engine/ui/rect_transform.h"

class TestScroll : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::RectTransform>> Image_Cars;  // the cards, in order
  float Time_Scroll = 0.3f;                                    // seconds of one slide
  engine::tween::Ease ease = engine::tween::Ease::OutQuad;
  float DELTA = 120;  // pointer travel in pixels that makes a swipe
  int plus = 1;       // step to the next card on a left swipe
  engine::Vector3 StarPosition{0, 0, 0};
  int INDEX = 0;
  bool IS_CAN_TRANSLATE = true;

  // How far a shown card slides out, in canvas units.
  static constexpr float kSlideOut = 1000;

 protected:
  void OnEnable() override;
  void Update() override;

 private:
  // Slides card `out` to x = `outX` and card `in` to 0; INDEX moves by `step` at the end.
  void Slide(int out, float outX, int in, int step);
  bool HasCard(int i) const;

  engine::tween::Sequence sequence_;
};
