/*
 * Creates the UI objects the HUD builders are made of and binds their events. Element makes a
 * positioned object; Panel and Label put an image or a text on it, and Diamond, CaptionedButton
 * and Modal are composed from those. At, Centre and Stretch compute the Box that Element copies
 * into the RectTransform. Call and SetActive add persistent listeners that name component and
 * method as strings.
 */
#include "tools/city-build/hud_widgets.h"

#include <stdexcept>

#include "engine/core/layers.h"
#include "engine/core/reflection.h"
#include "engine/core/transform.h"
#include "engine/ui/canvas.h"

namespace city_build::hud {

// The anchor doubles as pivot, so the offset runs between matching corners: anchor {0, 1} with
// {40, -36} puts the element's top left corner 40 right of and 36 below the parent's.
Box At(engine::Vector2 anchor, engine::Vector2 position, engine::Vector2 size) {
  return {anchor, anchor, anchor, position, size};
}

Box Centre(engine::Vector2 position, engine::Vector2 size) { return At({0.5f, 0.5f}, position, size); }

// The inset comes off both sides, hence the factor 2: with full anchors, 4 inside a 512 x 30
// parent leaves 504 x 22. A negative inset enlarges the box.
Box Stretch(engine::Vector2 min, engine::Vector2 max, float inset) {
  return {min, max, {0.5f, 0.5f}, {0, 0}, {-2 * inset, -2 * inset}};
}

engine::GameObject& Element(engine::GameObject& parent, const std::string& name, const Box& box, bool active) {
  engine::GameObject& go = engine::GameObject::Create(name);
  go.layer(engine::Layers::kUI);
  go.transform().SetParent(&parent.transform(), false);
  auto& rect = go.AddComponent<engine::RectTransform>();
  rect.anchorMin = box.anchorMin;
  rect.anchorMax = box.anchorMax;
  rect.pivot = box.pivot;
  rect.anchoredPosition = box.position;
  rect.sizeDelta = box.size;
  // Panel adds its image after this, so with active false the image joins an object that is
  // already inactive.
  go.SetActive(active);
  return go;
}

engine::Image& Panel(engine::GameObject& parent, const std::string& name, const Box& box, const engine::Color& c,
                     bool active) {
  auto& image = Element(parent, name, box, active).AddComponent<engine::Image>();
  image.color = c;
  return image;
}

engine::Image& Diamond(engine::GameObject& parent, const std::string& name, engine::Vector2 position, float side,
                       const engine::Color& c) {
  engine::Image& image = Panel(parent, name, Centre(position, {side, side}), c);
  image.raycastTarget = false;
  // Turned by 45 degrees, the square measures side * 1.41 from tip to tip, so 46 takes about 65
  // units.
  image.transform().localEulerAngles({0, 0, 45});
  return image;
}

engine::Text& Label(engine::GameObject& parent, const std::string& name, const Box& box, const std::string& text,
                    int fontSize, const engine::Color& c, engine::TextAnchor alignment) {
  auto& label = Element(parent, name, box).AddComponent<engine::Text>();
  label.text = text;
  label.fontSize = fontSize;
  label.color = c;
  label.alignment = alignment;
  return label;
}

engine::Button& CaptionedButton(engine::GameObject& parent, const std::string& name, const Box& box,
                                const std::string& caption, const engine::Color& c, int fontSize) {
  engine::Image& face = Panel(parent, name, box, c);
  Label(face.gameObject(), "Caption", Stretch(), caption, fontSize);
  auto& button = face.gameObject().AddComponent<engine::Button>();
  button.targetGraphic = engine::Ref<engine::Graphic>(&face);
  return button;
}

engine::GameObject& NewCanvas(const std::string& name, int sortingOrder) {
  engine::GameObject& go = engine::GameObject::Create(name);
  go.layer(engine::Layers::kUI);
  go.AddComponent<engine::RectTransform>();
  auto& canvas = go.AddComponent<engine::Canvas>();
  canvas.referenceResolution = {1920, 1080};
  canvas.matchWidthOrHeight = 1;  // landscape: the height sets the scale, wider screens get more room
  canvas.sortingOrder = sortingOrder;
  return go;
}

// The returned panel is the full-screen backdrop, the object to show or hide; the card inside it
// takes the content and disappears with it.
ModalParts Modal(engine::GameObject& parent, const std::string& name, engine::Vector2 cardSize,
                 const std::string& title, const engine::Color& titleColour, bool active) {
  engine::Image& backdrop = Panel(parent, name, Stretch(), colour::kBackdrop, active);
  engine::Image& card = Panel(backdrop.gameObject(), "Card", Centre({0, 0}, cardSize), colour::kCard);
  Panel(card.gameObject(), "Accent", {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 10}}, titleColour).raycastTarget = false;
  Label(card.gameObject(), "Title", {{0, 1}, {1, 1}, {0.5f, 1}, {0, -40}, {-60, 70}}, title, kTitleText, titleColour);
  return {backdrop.gameObject(), card.gameObject()};
}

bool HasMethod(const std::string& component, const std::string& method) {
  const engine::TypeInfo* type = engine::TypeRegistry::Find(component);
  // An unknown component yields false before the method is looked up.
  return type && type->FindMethod(method);
}

void Call(engine::Event& event, engine::GameObject& target, const std::string& component, const std::string& method,
          const engine::Json& argument) {
  // A listener the scene file could not read back is a mistake of this builder.
  if (!HasMethod(component, method))
    throw std::logic_error("HUD wiring: " + component + "." + method + " is not registered for listeners");
  // Reached only after the check, so a failed binding leaves the event unchanged.
  event.AddPersistentListener({engine::Ref<engine::GameObject>(&target), component, method, argument});
}

void SetActive(engine::Event& event, engine::GameObject& target, bool active) {
  // Skips HasMethod: the listener addresses the object itself, with the flag as its argument.
  event.AddPersistentListener({engine::Ref<engine::GameObject>(&target), "GameObject", "SetActive", active});
}

}  // namespace city_build::hud
