/*
 * Builds the ad card and the banner strip out of engine UI objects, each under a canvas root that
 * survives scene loads. Nothing here holds ad state: the card reads Mediation::shownAd() every
 * frame, and its buttons call back into Mediation, which owns both roots and destroys them. Small
 * helpers create the canvas, a placed child, a coloured rectangle and a centred text, and the two
 * Create functions combine them.
 */
#include "sdk/ads/overlay.h"

#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace sdk::ads {

using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;

namespace {

// Sizes below are in units of a 1280x720 screen; a match of 0.5 weighs width and height equally
// when the canvas is scaled to the real one.
GameObject& MakeCanvas(const std::string& name) {
  GameObject& root = GameObject::Create(name);
  engine::Canvas& canvas = root.AddComponent<engine::Canvas>();
  canvas.uiScaleMode = engine::CanvasScaleMode::ScaleWithScreenSize;
  canvas.referenceResolution = {1280, 720};
  canvas.matchWidthOrHeight = 0.5f;
  canvas.sortingOrder = kAdCanvasOrder;
  engine::Runtime::DontDestroyOnLoad(root);
  return root;
}

// A child whose rectangle spans the anchors plus `size`, at `position` from them.
RectTransform& Place(GameObject& parent, const std::string& name, Vector2 anchorMin, Vector2 anchorMax,
                     Vector2 position, Vector2 size) {
  GameObject& go = GameObject::Create(name);
  go.transform().SetParent(&parent.transform(), false);
  RectTransform& rt = go.AddComponent<RectTransform>();
  rt.anchorMin = anchorMin;
  rt.anchorMax = anchorMax;
  rt.anchoredPosition = position;
  rt.sizeDelta = size;
  return rt;
}

// Place with a coloured image on top; the returned image gives access to its object for children
// or a button.
engine::Image& Fill(GameObject& parent, const std::string& name, Vector2 anchorMin, Vector2 anchorMax, Vector2 position,
                    Vector2 size, Color color) {
  engine::Image& image =
      Place(parent, name, anchorMin, anchorMax, position, size).gameObject().AddComponent<engine::Image>();
  image.color = color;
  return image;
}

engine::Text& Label(GameObject& parent, const std::string& name, Vector2 position, Vector2 size,
                    const std::string& text, int fontSize, Color color) {
  const Vector2 centre{0.5f, 0.5f};
  engine::Text& label = Place(parent, name, centre, centre, position, size).gameObject().AddComponent<engine::Text>();
  label.text = text;
  label.fontSize = fontSize;
  label.color = color;
  label.alignment = engine::TextAnchor::MiddleCenter;
  // Markup characters in a text, such as a network name, are shown as they are.
  label.supportRichText = false;
  return label;
}

const Color kInk{0.12f, 0.13f, 0.16f, 1};
const Color kAccent{0.95f, 0.62f, 0.12f, 1};

}  // namespace

void AdOverlay::Refresh() {
  const std::optional<ShownAd> ad = Mediation::shownAd();
  // Once the ad is closed the texts keep their last values.
  if (!ad) return;
  const bool rewarded = ad->kind == AdKind::RewardedVideo;
  // Rounds up, so 4.2 s left reads "5 s" and the last fraction of a second still reads "1 s"
  // instead of "0 s".
  const int seconds = static_cast<int>(std::ceil(ad->secondsLeft));
  if (countdown) {
    if (!ad->finished)
      countdown->text = (rewarded ? "Reward in " : "Ad ends in ") + std::to_string(seconds) + " s";
    else
      countdown->text = rewarded ? "Reward granted" : "Ad finished";
  }
  // Only a rewarded video that is still counting down has something to lose by closing; an
  // interstitial says "Close" from the start.
  if (closeLabel) closeLabel->text = rewarded && !ad->finished ? "Close (no reward)" : "Close";
}

// Expects the ad to be stored in Mediation already. Without one it draws a rewarded card with no
// network name and an empty countdown.
GameObject& CreateAdOverlay() {
  const std::optional<ShownAd> ad = Mediation::shownAd();
  const bool rewarded = !ad || ad->kind == AdKind::RewardedVideo;
  GameObject& root = MakeCanvas("Ad overlay");
  const Vector2 centre{0.5f, 0.5f};

  // Dims the game and takes every touch meant for it.
  Fill(root, "Shade", {0, 0}, {1, 1}, {0, 0}, {0, 0}, {0, 0, 0, 0.78f});

  engine::Image& card = Fill(root, "Card", centre, centre, {0, 0}, {620, 400}, {0.97f, 0.96f, 0.93f, 1});
  engine::Button& cardButton = card.gameObject().AddComponent<engine::Button>();
  cardButton.onClick.AddListener([] { Mediation::ClickAd(); });
  GameObject& c = card.gameObject();
  // Anchored to the card's top edge and moved down by half its height of 64. The card is 400 high,
  // so its top lies 200 above the centre and the ribbon's middle at 200 - 32 = 168, which is the
  // height the title uses.
  Fill(c, "Ribbon", {0, 1}, {1, 1}, {0, -32}, {0, 64}, kAccent);
  Label(c, "Title", {0, 168}, {600, 56}, "ADVERTISEMENT", 34, kInk);
  Label(c, "Kind", {0, 80}, {600, 48}, rewarded ? "Rewarded video" : "Interstitial", 30, kInk);
  Label(c, "Network", {0, 30}, {600, 40}, ad && !ad->network.empty() ? "from " + ad->network : "", 24,
        {0.35f, 0.36f, 0.4f, 1});
  // Left empty here; Refresh writes the text.
  engine::Text& countdown = Label(c, "Countdown", {0, -40}, {600, 56}, "", 40, kAccent);

  engine::Image& close = Fill(c, "Close", centre, centre, {0, -140}, {300, 64}, kInk);
  engine::Button& closeButton = close.gameObject().AddComponent<engine::Button>();
  // CloseAd destroys this whole overlay, so the button needs no cleanup of its own.
  closeButton.onClick.AddListener([] { Mediation::CloseAd(); });
  engine::Text& closeLabel = Label(close.gameObject(), "Label", {0, 0}, {300, 64}, "", 26, {1, 1, 1, 1});

  AdOverlay& overlay = root.AddComponent<AdOverlay>();
  overlay.countdown = engine::Ref<engine::Text>(&countdown);
  overlay.closeLabel = engine::Ref<engine::Text>(&closeLabel);
  // Fills in both texts now, so the card doesn't depend on a first Update to show them.
  overlay.Refresh();
  return root;
}

GameObject& CreateBannerStrip(BannerPosition position) {
  GameObject& root = MakeCanvas("Ad banner");
  // Both anchors share one y, 0 at the bottom or 1 at the top, so the strip spans the full width
  // while its height comes from the size alone. The offset is half the height of 50, directed into
  // the screen from either edge.
  const float edge = position == BannerPosition::Bottom ? 0.0f : 1.0f;
  const float offset = position == BannerPosition::Bottom ? 25.0f : -25.0f;
  engine::Image& strip = Fill(root, "Strip", {0, edge}, {1, edge}, {0, offset}, {0, 50}, kInk);
  Label(strip.gameObject(), "Label", {0, 0}, {600, 50}, "Advertisement", 22, {1, 1, 1, 1});
  return root;
}

}  // namespace sdk::ads
