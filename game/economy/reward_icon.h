// A reward's icon drawn from shapes while pictures are not drawn: the image's children
// are one drawing per picture, each named after its picture's file stem
// ("icons/coin.png": the child "coin"), and the one matching the image's picture shows.
#pragma once
#include <string>

#include "engine/core/component.h"

class RewardIcon : public engine::Behaviour {
 public:
  // Shows the child named after the picture of the image on this object; the others hide.
  void Refresh();

 protected:
  void OnEnable() override { Refresh(); }
  void LateUpdate() override;

 private:
  std::string shown_;  // the picture last drawn
  bool drawn_ = false;
};
