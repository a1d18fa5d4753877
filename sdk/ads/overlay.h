// The stand-in's ads drawn with the game's own UI: a full-screen card for the ad on
// screen (it says it is an advertisement, counts down and has a close button) and a
// strip for the banner. Each lives on its own canvas above the game's, kept across
// scene loads; the mediation creates and destroys them.
#pragma once
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "sdk/ads/mediation.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace sdk::ads {

// Keeps the card's countdown and close label in step with Mediation::shownAd().
class AdOverlay final : public engine::Behaviour {
 public:
  engine::Ref<engine::Text> countdown;
  engine::Ref<engine::Text> closeLabel;
  void Refresh();

 protected:
  void Update() override { Refresh(); }
};

// Sorting order of the ad canvases: above every canvas of the game.
constexpr int kAdCanvasOrder = 30000;

engine::GameObject& CreateAdOverlay();
engine::GameObject& CreateBannerStrip(BannerPosition position);

}  // namespace sdk::ads
