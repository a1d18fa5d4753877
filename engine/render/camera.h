// A camera: perspective or orthographic, drawing the layers of its culling mask into
// its viewport rectangle. Cameras draw in ascending `depth` order, so a second camera
// with a small `rect` and a higher depth draws a mini-map over the main view.
//
// Screen points are pixels from the bottom-left corner of the screen (Display size),
// with z the distance in metres in front of the camera (negative behind it).
#pragma once
#include "engine/core/component.h"
#include "engine/core/layers.h"
#include "engine/core/math.h"

namespace engine {

// A normalised viewport: (0, 0, 1, 1) is the whole screen, x and y from the bottom-left.
struct ViewportRect {
  float x = 0, y = 0, width = 1, height = 1;
  bool operator==(const ViewportRect&) const = default;
};

enum class CameraClearFlags { SolidColor, DepthOnly, Nothing };

// A line from the camera through a screen point.
struct ScreenRay {
  Vector3 origin;
  Vector3 direction;  // unit length
};

class Camera final : public Behaviour {
 public:
  float fieldOfView = 60;      // vertical, degrees (perspective)
  float nearClipPlane = 0.3f;  // metres
  float farClipPlane = 1000;   // metres
  Color clearColor{0.53f, 0.75f, 0.92f, 1};
  CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
  LayerMask cullingMask;  // every layer by default
  ViewportRect rect;
  float depth = 0;  // lower draws first
  bool orthographic = false;
  float orthographicSize = 5;  // half the view's height in metres (orthographic)

  // The camera tagged "MainCamera" that is active and enabled, else the first active one.
  static Camera* main();

  // Viewport in screen pixels: x, y from the bottom-left, width, height.
  Vector4 pixelRect() const;
  float aspect() const;
  Matrix4 worldToCameraMatrix() const;  // GL eye space: looking down -z
  Matrix4 projectionMatrix() const;

  Vector3 WorldToScreenPoint(const Vector3& world) const;
  // `screen` in pixels as above; z ignored.
  ScreenRay ScreenPointToRay(const Vector3& screen) const;

 protected:
  // A camera moved in the fixed steps is drawn between its last two poses, as the bodies
  // it follows are (engine/core/interpolation.h).
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
