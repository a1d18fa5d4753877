/*
 * Turns a zone's pose and margins into its stop rectangle and heading rule, and manages the
 * markers that show it. SetUpZone must come before the rectangle or the rule is read. Enable_Zone
 * creates the markers as children of the zone and points the mini-map and the direction arrow at
 * the new target; Disable_Zone hides them. The point getters share one fallback, the zone's own
 * transform.
 */
#include "game/quest/zone.h"

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/scene_file.h"
#include "game/city/spawner.h"
#include "game/quest/arrow_direction_quest.h"
#include "game/quest/arrow_indicator.h"
#include "game/quest/mini_map.h"
#include "game/session/gameplay_controller.h"

ENGINE_REFLECT(Zone) {
  type.Base<engine::Behaviour>();
  type.Field("delta_X_Left", &Zone::delta_X_Left)
      .Field("delta_X_Right", &Zone::delta_X_Right)
      .Field("delta_Z_Bottom", &Zone::delta_Z_Bottom)
      .Field("delta_Z_Top", &Zone::delta_Z_Top)
      .Field("arrowDirectionOnLocationStat", &Zone::arrowDirectionOnLocationStat)
      .Field("Point_House", &Zone::Point_House)
      .Field("Point_TiepXuc", &Zone::Point_TiepXuc)
      .Field("Point_Create_Bad_Car", &Zone::Point_Create_Bad_Car)
      .Field("groundMarker", &Zone::groundMarker)
      .Method("Enable_Zone", &Zone::Enable_Zone)
      .Method("Disable_Zone", &Zone::Disable_Zone);
}

namespace {
// Null, with an error in the log, when the template is empty; the zone then goes without that
// marker.
engine::GameObject* Copy(const engine::Template& t, engine::Transform& parent, const char* what) {
  if (!t) {
    engine::Log::Error(std::string("Zone: the gameplay controller has no ") + what);
    return nullptr;
  }
  return &engine::Instantiate(t, &parent);
}
}  // namespace

void Zone::SetUpZone() {
  if (setUp_) return;
  setUp_ = true;
  // The rectangle follows the world's x and z axes whatever the zone's rotation, which affects
  // just the heading rule. At x = 10 with 3 to the left and 4 to the right it spans 7 to 14. Later
  // moves of the zone do not change it.
  const engine::Vector3 p = transform().position();
  m_location_Zone = LocationZone(p.x - delta_X_Left, p.x + delta_X_Right, p.z - delta_Z_Bottom, p.z + delta_Z_Top);
  arrowDirectionOnLocationStat.InitStat(transform().forward());
}

// Meant to run once per zone: a further call would copy the templates again, and the references
// would hold the newest set alone.
void Zone::Enable_Zone() {
  if (groundMarker) groundMarker->SetActive(true);
  const bool backward = arrowDirectionOnLocationStat.Mode == ModeArrowDirection::backward;
  arrowGreenParticle = engine::Ref<engine::GameObject>(Spawner::INSTANCE()->CreateArrowGreenParticle(transform()));
  if (arrowGreenParticle) {
    arrowGreenParticle->AddComponent<ZoneEffectNearCar>();
    engine::Transform& t = arrowGreenParticle->transform();
    const engine::Vector3 e = t.localEulerAngles();
    // Only the roll is set, half a turn for a backward zone; the pitch and yaw the arrow came with
    // are kept.
    t.localEulerAngles({e.x, e.y, backward ? -180.0f : 0.0f});
  }
  GamePlayController* gc = GamePlayController::INSTANCE();
  arrowObj = engine::Ref<engine::GameObject>(Copy(gc->arrowTemplate, transform(), "arrowTemplate"));
  if (arrowObj) {
    arrowObj->transform().localPosition({0, 3, 0});
    if (auto* indicator = arrowObj->GetComponent<ArrowIndicator>()) indicator->StartAnimation();
  }
  targetObj = engine::Ref<engine::GameObject>(Copy(gc->targetTemplate, transform(), "targetTemplate"));
  // Without a target marker the map and the direction arrow are not given a new target.
  if (!targetObj) return;
  MiniMap::INSTANCE()->Init_MiniMap(&targetObj->transform());
  ArrowDirectionQuest::INSTANCE()->Trans_Current_Zone = engine::Ref<engine::Transform>(&targetObj->transform());
  targetObj->SetActive(true);
}

void Zone::Disable_Zone() {
  if (groundMarker) groundMarker->SetActive(false);
  // Hidden but not destroyed, so Get_Transform_Icon_Target_Location can still return this marker's
  // transform after the zone is closed.
  if (targetObj) targetObj->SetActive(false);
  if (arrowGreenParticle) arrowGreenParticle->SetActive(false);
  if (arrowObj) arrowObj->SetActive(false);
}

// Gives callers a usable transform even when the field is empty; position, rotation and forward
// then all come from the zone. The error is logged on every such call.
const engine::Transform& Zone::Point(const engine::Ref<engine::Transform>& point, const char* field) const {
  if (point) return *point;
  engine::Log::Error("Zone '" + name() + "' has no " + field + "; using the zone's own position");
  return transform();
}

engine::Vector3 Zone::Get_Position_Point_House() const { return Point(Point_House, "Point_House").position(); }
engine::Vector3 Zone::Get_Position_TiepXuc() const { return Point(Point_TiepXuc, "Point_TiepXuc").position(); }
engine::Vector3 Zone::Get_Position_Point_Bad_Car() const {
  return Point(Point_Create_Bad_Car, "Point_Create_Bad_Car").position();
}
engine::Quaternion Zone::Get_Rotation_Point_Bad_Car() const {
  return Point(Point_Create_Bad_Car, "Point_Create_Bad_Car").rotation();
}
engine::Vector3 Zone::Get_DirectionFoward_Of_Point_Bad_Car() const {
  return Point(Point_Create_Bad_Car, "Point_Create_Bad_Car").forward();
}
engine::Transform* Zone::Get_Transform_Icon_Target_Location() const {
  return targetObj ? &targetObj->transform() : nullptr;
}
