#include "game/vehicle/camera_follow.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"

ENGINE_REFLECT(CameraFollow) {
  type.Base<engine::Behaviour>();
  type.Field("target", &CameraFollow::target)
      .Field("followSpeed", &CameraFollow::followSpeed)
      .Field("lookSpeed", &CameraFollow::lookSpeed)
      .Field("Distance", &CameraFollow::Distance)
      .Field("Height", &CameraFollow::Height)
      .Field("Mask_Object_Fade", &CameraFollow::Mask_Object_Fade)
      .Field("Building_Sky_small_color03_Transparent_Mat", &CameraFollow::Building_Sky_small_color03_Transparent_Mat)
      .Field("Building_Sky_small_color03_Normal_Mat", &CameraFollow::Building_Sky_small_color03_Normal_Mat)
      .Field("Building_Sky_big_color02_Trans_Mat", &CameraFollow::Building_Sky_big_color02_Trans_Mat)
      .Field("Building_Sky_big_color02_Normal_Mat", &CameraFollow::Building_Sky_big_color02_Normal_Mat)
      .Field("Building_Sky_big_color03_Transparent_Mat", &CameraFollow::Building_Sky_big_color03_Transparent_Mat)
      .Field("Building_Sky_big_color03_Normal_Mat", &CameraFollow::Building_Sky_big_color03_Normal_Mat)
      .Field("temp_Selected_Mesh_Render", &CameraFollow::temp_Selected_Mesh_Render)
      .Method("LookAt", &CameraFollow::LookAt)
      .Method("Follow", &CameraFollow::Follow)
      .Method("Fire_Ray", &CameraFollow::Fire_Ray);
}

void CameraFollow::LookAt() {
  if (target) transform().LookAt(target->position(), engine::vec3::up);
}

void CameraFollow::Follow() {
  if (!target) return;
  const engine::Vector3 desired =
      target->position() - target->forward() * Distance + engine::vec3::up * Height;
  const float t = std::clamp(engine::Time::deltaTime() * followSpeed, 0.0f, 1.0f);
  transform().position(glm::mix(transform().position(), desired, t));
}

const engine::Material* CameraFollow::MaterialFor(const std::string& tag, bool faded) const {
  if (tag == kTagSmallColor03)
    return faded ? &Building_Sky_small_color03_Transparent_Mat : &Building_Sky_small_color03_Normal_Mat;
  if (tag == kTagBigColor02) return faded ? &Building_Sky_big_color02_Trans_Mat : &Building_Sky_big_color02_Normal_Mat;
  if (tag == kTagBigColor03)
    return faded ? &Building_Sky_big_color03_Transparent_Mat : &Building_Sky_big_color03_Normal_Mat;
  return nullptr;
}

void CameraFollow::Fire_Ray() {
  if (!target) return;
  const engine::Vector3 from = transform().position();
  engine::Vector3 direction = target->position() - from;
  const float reach = glm::length(direction);
  if (temp_Selected_Mesh_Render) {
    if (const engine::Material* normal = MaterialFor(temp_Selected_Mesh_Render->tag(), false))
      temp_Selected_Mesh_Render->material = *normal;
    temp_Selected_Mesh_Render.reset();
  }
  if (reach <= 0) return;
  direction /= reach;
  engine::RaycastHit hit;
  if (!engine::Physics::Raycast(from, direction, hit, reach, Mask_Object_Fade)) return;
  temp_Selected_Mesh_Render = engine::Ref<engine::MeshRenderer>(hit.collider->gameObject().GetComponent<engine::MeshRenderer>());
  if (!temp_Selected_Mesh_Render) return;
  if (const engine::Material* faded = MaterialFor(hit.collider->tag(), true)) temp_Selected_Mesh_Render->material = *faded;
}
