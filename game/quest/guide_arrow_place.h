// Where the screen's guidance arrow goes and which way it points: on the target's screen
// point while that lies in the safe area, else on the safe area's edge along the line
// from the screen's centre toward the target (mirrored when the target is behind the
// camera). The safe area keeps the arrow off the top band (clock, coin counter) and the
// mini-map's corner. Screen points are pixels from the bottom-left, z the depth.
#pragma once
#include "engine/core/math.h"

struct GuideArrowArea {
  float top = 0.2f;                       // of the screen's height, kept clear at the top
  engine::Vector2 miniMap{0.78f, 0.58f};  // the mini-map corner's lower-left, fractions of the screen
  float margin = 0.06f;                   // of the screen's height: half the arrow, kept from every edge
};

struct GuideArrowPlace {
  engine::Vector2 position{0, 0};  // pixels from the bottom-left
  float angle = 0;                 // degrees about the screen's z; 0 points up
  bool onTarget = false;           // it sits on the target's own screen point
};

GuideArrowPlace PlaceGuideArrow(const engine::Vector3& car, const engine::Vector3& target, engine::Vector2 screen,
                                const GuideArrowArea& area);
