// A row of three stars and a line of the level's best. On the win panel it lights the
// stars this run earned one after another, each with a chime; on the mission panel the
// level's best stars at once. The level is the active one of the gameplay scene.
#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/text.h"

class StarRow : public engine::Behaviour {
 public:
  static constexpr float kFirstStar = 0.45f;  // seconds after the panel opens
  static constexpr float kBetweenStars = 0.4f;
  static constexpr float kPopSeconds = 0.25f;

  std::vector<engine::Ref<engine::GameObject>> Lit_Stars;  // each star's lit face, in order
  engine::Ref<engine::Text> Text_Best;
  bool Win_Panel = false;  // this run's stars, lit in turn; else the best, at once

  int Stars_Shown() const { return shown_; }
  int Stars_Earned() const { return earned_; }

 protected:
  void OnEnable() override;
  void Update() override;

 private:
  int earned_ = 0;
  int shown_ = 0;
  float elapsed_ = 0;
};
