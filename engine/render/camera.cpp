/*
 * Turns a camera's transform and settings into matrices and converts points between the world and
 * the screen. Nothing is cached: each call reads the fields and the Display size again, so a
 * change shows at once. pixelRect() feeds aspect(), which shapes projectionMatrix(); both point
 * conversions combine that with worldToCameraMatrix() and the same viewport, which is what lets
 * one undo the other.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/active_registry.h"
#include "engine/core/game_object.h"
#include "engine/core/interpolation.h"
#include "engine/core/reflection.h"
#include "engine/core/transform.h"
#include "engine/render/platform.h"

namespace engine {

ENGINE_ENUM(CameraClearFlags, {"SolidColor", CameraClearFlags::SolidColor}, {"DepthOnly", CameraClearFlags::DepthOnly},
            {"Nothing", CameraClearFlags::Nothing});

ENGINE_RECORD(ViewportRect) {
  type.Field("x", &ViewportRect::x)
      .Field("y", &ViewportRect::y)
      .Field("width", &ViewportRect::width)
      .Field("height", &ViewportRect::height);
}

ENGINE_REFLECT(Camera) {
  type.Base<Behaviour>();
  type.Field("fieldOfView", &Camera::fieldOfView)
      .Field("nearClipPlane", &Camera::nearClipPlane)
      .Field("farClipPlane", &Camera::farClipPlane)
      .Field("clearColor", &Camera::clearColor)
      .Field("clearFlags", &Camera::clearFlags)
      .Field("cullingMask", &Camera::cullingMask)
      .Field("rect", &Camera::rect)
      .Field("depth", &Camera::depth)
      .Field("orthographic", &Camera::orthographic)
      .Field("orthographicSize", &Camera::orthographicSize);
}

void Camera::OnEnable() { Interpolation::Track(transform()); }
void Camera::OnDisable() { Interpolation::Untrack(transform()); }

Camera* Camera::main() {
  Camera* first = nullptr;
  for (Component* c : ActiveRegistry::ListFor(typeid(Camera))) {
    auto* cam = static_cast<Camera*>(c);
    if (!cam->enabled()) continue;
    if (cam->CompareTag("MainCamera")) return cam;
    // Kept as the fallback while the search for a tagged camera goes on; the result is null when
    // no listed camera is enabled.
    if (!first) first = cam;
  }
  return first;
}

Vector4 Camera::pixelRect() const {
  const float w = static_cast<float>(Display::width()), h = static_cast<float>(Display::height());
  // The edges are clamped, not the size, so a rectangle hanging off the screen is cut: x -0.25
  // with width 0.5 runs from 0 to 0.25, 320 pixels of 1280.
  const float x0 = std::clamp(rect.x, 0.0f, 1.0f), y0 = std::clamp(rect.y, 0.0f, 1.0f);
  const float x1 = std::clamp(rect.x + rect.width, 0.0f, 1.0f);
  const float y1 = std::clamp(rect.y + rect.height, 0.0f, 1.0f);
  return {x0 * w, y0 * h, std::max(0.0f, x1 - x0) * w, std::max(0.0f, y1 - y0) * h};
}

float Camera::aspect() const {
  const Vector4 r = pixelRect();
  return r.w > 0 ? r.z / r.w : 1.0f;
}

Matrix4 Camera::worldToCameraMatrix() const {
  const Transform& t = transform();
  // Built from position and rotation alone, so the object's scale does not stretch the view.
  const Matrix4 camToWorld = glm::translate(Matrix4(1), t.position()) * glm::mat4_cast(t.rotation());
  // The camera looks along its +z; GL's eye space looks down -z with x to the right.
  return glm::scale(Matrix4(1), Vector3(1, 1, -1)) * glm::inverse(camToWorld);
}

Matrix4 Camera::projectionMatrix() const {
  const float n = std::max(nearClipPlane, 1e-4f);
  const float f = std::max(farClipPlane, n + 1e-3f);
  if (orthographic) {
    const float h = orthographicSize, w = h * aspect();
    return glm::ortho(-w, w, -h, h, n, f);
  }
  const float fov = std::clamp(fieldOfView, 1e-3f, 179.0f);
  return glm::perspective(glm::radians(fov), aspect(), n, f);
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
  const Vector4 eye = worldToCameraMatrix() * Vector4(world, 1);
  const Vector4 clip = projectionMatrix() * eye;
  const float depthInFront = -eye.z;
  float w = orthographic ? 1.0f : clip.w;
  // A point level with a perspective camera has w near 0; the nudge avoids dividing by it and
  // keeps its sign. Behind the camera w is negative and x and y come out mirrored, so callers need
  // to check z.
  if (std::fabs(w) < 1e-6f) w = w < 0 ? -1e-6f : 1e-6f;
  const Vector4 r = pixelRect();
  return {r.x + (clip.x / w * 0.5f + 0.5f) * r.z, r.y + (clip.y / w * 0.5f + 0.5f) * r.w, depthInFront};
}

ScreenRay Camera::ScreenPointToRay(const Vector3& screen) const {
  const Vector4 r = pixelRect();
  const float nx = r.z > 0 ? (screen.x - r.x) / r.z * 2 - 1 : 0;
  const float ny = r.w > 0 ? (screen.y - r.y) / r.w * 2 - 1 : 0;
  const Matrix4 inv = glm::inverse(projectionMatrix() * worldToCameraMatrix());
  // Unprojects the point on the near and far planes, which serves both projections; the ray
  // therefore starts on the near plane, not at the camera's position.
  Vector4 a = inv * Vector4(nx, ny, -1, 1), b = inv * Vector4(nx, ny, 1, 1);
  a /= a.w;
  b /= b.w;
  return {Vector3(a), glm::normalize(Vector3(b) - Vector3(a))};
}

}  // namespace engine
