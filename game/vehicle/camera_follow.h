// The gameplay camera: trails the car at a distance and height, looks at it, and makes
// the first building on the line of sight see-through by swapping its material.
#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/core/layers.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"

class CameraFollow : public engine::Behaviour {
 public:
  // Tags of the buildings that can be faded.
  static inline const std::string kTagSmallColor03 = "Building Sky_small_color03";
  static inline const std::string kTagBigColor02 = "Building Sky_big_color02";
  static inline const std::string kTagBigColor03 = "Building Sky_big_color03";

  engine::Ref<engine::Transform> target;
  float followSpeed = 10;  // share of the remaining gap covered per second
  float lookSpeed = 10;    // kept for the scene; the camera turns at once
  float Distance = 0;      // metres behind the car
  float Height = 0;        // metres above the car
  engine::LayerMask Mask_Object_Fade;
  engine::Material Building_Sky_small_color03_Transparent_Mat, Building_Sky_small_color03_Normal_Mat;
  engine::Material Building_Sky_big_color02_Trans_Mat, Building_Sky_big_color02_Normal_Mat;
  engine::Material Building_Sky_big_color03_Transparent_Mat, Building_Sky_big_color03_Normal_Mat;
  engine::Ref<engine::MeshRenderer> temp_Selected_Mesh_Render;  // the building faded now

  // While a broken car is on the rope the camera rises and pulls back this much more, so
  // that truck, rope and towed car are all in view.
  static constexpr float kTowDistance = 7, kTowHeight = 4;
  // Never closer to the car than kMinDistance; pushed out, no lower than kMinHeight above it.
  static constexpr float kMinDistance = 4.5f, kMinHeight = 2.5f;

  void LookAt();
  // Stands at once where Follow is heading and looks at the car: a level's first view
  // (the mission panel's backdrop) is the car on its own start.
  void SnapToTarget();
  // Moves toward the trailing position by delta time x followSpeed of the gap (at most
  // all). Scenery between the car and that position pulls it in to stand clear in front
  // of the scenery, rising as it comes closer; the camera never enters the car.
  void Follow();
  // Gives the faded building back its look, then fades the first one in the way.
  void Fire_Ray();

 protected:
  void Update() override { Fire_Ray(); }

 private:
  // The material for a building's tag, faded or normal; null for other tags.
  const engine::Material* MaterialFor(const std::string& tag, bool faded) const;
  // The trailing position with room for a towed car, pulled in before any scenery.
  engine::Vector3 Trailing(bool& blocked) const;
  // Straight back from the car over the ground.
  engine::Vector3 Back() const;
  float towing_ = 0;  // 0 to 1, eased in and out as a broken car is hooked and let go
};
