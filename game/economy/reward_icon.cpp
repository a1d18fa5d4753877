/*
 * Switches on the one child drawing that matches the image's picture. Refresh does the matching,
 * and LateUpdate repeats it only when the picture differs from the one last drawn, so other code
 * just sets the image's sprite.
 */
#include "game/economy/reward_icon.h"

#include <filesystem>

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/transform.h"
#include "engine/ui/image.h"

ENGINE_REFLECT(RewardIcon) {
  type.Base<engine::Behaviour>();
  type.Method("Refresh", &RewardIcon::Refresh);
}

void RewardIcon::Refresh() {
  const engine::Image* image = gameObject().GetComponent<engine::Image>();
  const std::string picture = image ? image->sprite : "";
  const std::string stem = std::filesystem::path(picture).stem().string();
  engine::Transform& self = transform();
  for (std::size_t i = 0; i < self.childCount(); ++i) {
    engine::GameObject& child = self.GetChild(i)->gameObject();
    // Without an image or a picture the stem is empty and all children hide.
    child.SetActive(!stem.empty() && child.name() == stem);
  }
  shown_ = picture;
  drawn_ = true;
}

void RewardIcon::LateUpdate() {
  const engine::Image* image = gameObject().GetComponent<engine::Image>();
  if (!drawn_ || (image && image->sprite != shown_)) Refresh();
}
