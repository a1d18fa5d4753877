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

class CarHelper;
namespace engine {
class Rigidbody;
}

class CameraFollow : public engine::Behaviour {
 public:
  // Tags of the buildings that can be faded.
  static inline const std::string kTagSmallColor03 = "Building Sky_small_color03";
  static inline const std::string kTagBigColor02 = "Building Sky_big_color02";
  static inline const std::string kTagBigColor03 = "Building Sky_big_color03";

  engine::Ref<engine::Transform> target;
  float followSpeed = 10;  // share per second of the turn to the car's heading it makes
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
  // The trailing distance and height are at least these.
  static constexpr float kMinDistance = 4.5f, kMinHeight = 2.5f;
  // Backing up faster than kReversingSpeed (m/s) it turns after the car at this share a second.
  static constexpr float kReverseFollow = 1.0f, kReversingSpeed = 0.5f;
  // It never looks down more steeply than this (radians, 45 degrees).
  static constexpr float kMaxPitch = 0.785f;

  void LookAt();
  // Stands at once where Follow is heading and looks at the car: a level's first view
  // (the mission panel's backdrop) is the car on its own start.
  void SnapToTarget();
  // Trails the car: on its heading (followed at followSpeed, slowly while backing up),
  // at Distance and Height (more while towing), looking at it. Scenery in the way brings
  // it in along its line of sight at once, clear of the scenery by a margin for the
  // whole picture; where even kMinDistance is not clear it looks down more steeply, up to
  // kMaxPitch. Once clear it eases back out and down.
  void Follow();
  // Gives the faded building back its look, then fades the first one in the way.
  void Fire_Ray();

  // The target's own bodies, which the camera's rays look through, and its hitch.
  struct Bodies {
    const CarHelper* hitch = nullptr;
    const engine::Rigidbody* car = nullptr;
    const engine::Rigidbody* towed = nullptr;  // the broken car on the hitch, if any
  };

 protected:
  void Update() override { Fire_Ray(); }

 private:
  // The material for a building's tag, faded or normal; null for other tags.
  const engine::Material* MaterialFor(const std::string& tag, bool faded) const;
  Bodies BodiesOfTarget() const;
  // Metres clear along `dir` from `look`, up to `length`, less the margin.
  float Reach(const engine::Vector3& look, const engine::Vector3& dir, float length, const Bodies& bodies) const;
  static constexpr float kLookHeight = 1.0f;   // the line of sight starts this high over the car
  static constexpr float kClearance = 0.4f;    // metres kept in front of scenery
  static constexpr float kNearHalf = 0.35f;    // half the near plane's diagonal, about
  static constexpr float kLeastReach = 1.0f;   // never nearer the look point than this
  static constexpr float kPitchStep = 0.087f;  // 5 degrees
  static constexpr float kEaseOut = 4.0f;      // metres a second back out
  static constexpr float kPitchEase = 0.5f;    // radians a second back down
  bool placed_ = false;
  float yaw_ = 0, pitch_ = 0, reach_ = 0;
  float towing_ = 0;  // 0 to 1, eased in and out as a broken car is hooked and let go
};
