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

  void LookAt();
  // Moves toward the trailing position by delta time x followSpeed of the gap (at most all).
  void Follow();
  // Gives the faded building back its look, then fades the first one in the way.
  void Fire_Ray();

 protected:
  void Update() override { Fire_Ray(); }

 private:
  // The material for a building's tag, faded or normal; null for other tags.
  const engine::Material* MaterialFor(const std::string& tag, bool faded) const;
};
