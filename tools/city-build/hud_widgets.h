// Small builders for the screen layer: rectangles placed by anchors, plain panels,
// labels, captioned buttons, and persistent listeners (which the scene file keeps).
// Sizes and positions are canvas units of a 1920x1080 reference screen.
#pragma once
#include <string>

#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/ui/button.h"
#include "engine/ui/draw_list.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace city_build::hud {

// Where an element sits in its parent: anchors and pivot as fractions, position and
// size in canvas units.
struct Box {
  engine::Vector2 anchorMin{0.5f, 0.5f};
  engine::Vector2 anchorMax{0.5f, 0.5f};
  engine::Vector2 pivot{0.5f, 0.5f};
  engine::Vector2 position{0, 0};
  engine::Vector2 size{100, 100};
};

// Anchored at one point of the parent (0..1 each way), the pivot at the same fraction.
Box At(engine::Vector2 anchor, engine::Vector2 position, engine::Vector2 size);
// Centred in the parent, offset by `position`.
Box Centre(engine::Vector2 position, engine::Vector2 size);
// Stretched over the parent's fractions [min, max], shrunk by `inset` on every side.
Box Stretch(engine::Vector2 min = {0, 0}, engine::Vector2 max = {1, 1}, float inset = 0);

// The palette of the HUD.
namespace colour {
inline const engine::Color kCard{0.09f, 0.13f, 0.20f, 1};
inline const engine::Color kCardEdge{1, 1, 1, 0.10f};
inline const engine::Color kPill{0.05f, 0.07f, 0.11f, 0.72f};
inline const engine::Color kBackdrop{0, 0, 0, 0.55f};
inline const engine::Color kText{1, 1, 1, 1};
inline const engine::Color kMuted{0.72f, 0.78f, 0.86f, 1};
inline const engine::Color kOrange{1.00f, 0.62f, 0.11f, 1};
inline const engine::Color kGreen{0.18f, 0.77f, 0.47f, 1};
inline const engine::Color kRed{0.90f, 0.26f, 0.30f, 1};
inline const engine::Color kBlue{0.25f, 0.47f, 0.85f, 1};
inline const engine::Color kSlate{0.30f, 0.36f, 0.45f, 1};
inline const engine::Color kGold{1.00f, 0.82f, 0.25f, 1};
}  // namespace colour

// Text sizes: multiples of the default font's 13 pixels stay sharpest.
inline constexpr int kSmallText = 26, kBodyText = 39, kTitleText = 52, kHugeText = 104;

// A new object with a RectTransform placed by `box`, under `parent`, on the UI layer.
engine::GameObject& Element(engine::GameObject& parent, const std::string& name, const Box& box, bool active = true);
// An element showing a plain rectangle.
engine::Image& Panel(engine::GameObject& parent, const std::string& name, const Box& box, const engine::Color& c,
                     bool active = true);
// A square turned 45 degrees: the coin mark and the arrow's parts are made of these.
engine::Image& Diamond(engine::GameObject& parent, const std::string& name, engine::Vector2 position, float side,
                       const engine::Color& c);
engine::Text& Label(engine::GameObject& parent, const std::string& name, const Box& box, const std::string& text,
                    int fontSize, const engine::Color& c = colour::kText,
                    engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter);
// A coloured button with its caption; `name` is the operation the button is bound to.
engine::Button& CaptionedButton(engine::GameObject& parent, const std::string& name, const Box& box,
                                const std::string& caption, const engine::Color& c, int fontSize = kBodyText);

// A root canvas for a 1920x1080 landscape layout that scales with the screen's height.
engine::GameObject& NewCanvas(const std::string& name, int sortingOrder);
// A dimmed full-screen backdrop named `name` (it stops touches) holding a card with a title.
struct ModalParts {
  engine::GameObject& panel;  // the backdrop: what shows and hides the whole
  engine::GameObject& card;
};
ModalParts Modal(engine::GameObject& parent, const std::string& name, engine::Vector2 cardSize,
                 const std::string& title, const engine::Color& titleColour, bool active = false);

// Persistent listeners: a registered method of a component on `target` (with no
// argument when `argument` is null), or the target's SetActive.
void Call(engine::Event& event, engine::GameObject& target, const std::string& component, const std::string& method,
          const engine::Json& argument = {});
void SetActive(engine::Event& event, engine::GameObject& target, bool active);
// Whether `component` has a method of that name registered for listeners.
bool HasMethod(const std::string& component, const std::string& method);

}  // namespace city_build::hud
