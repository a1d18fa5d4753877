// The car's behaviours are built from a scene file by their field names.
#include "engine/core/scene_file.h"
#include "game/vehicle/camera_follow.h"
#include "game/vehicle/car_user.h"
#include "game/vehicle/stay_inside.h"
#include "support/vehicle_fixture.h"

namespace vehicle_testing {
namespace {

// Builds a car with nine components and reads back one field of most kinds the loader must
// convert: plain numbers, references by id, a list of structs, an enum written as a name, a layer
// list and an inline material.
TEST_F(VehicleTest, ACarTemplateSetsEveryBehaviourByFieldName) {
  // References are written as ids. "icon" and "fl" are used here before the children that carry
  // them are declared, so they cannot be resolved by reading the text once from top to bottom.
  const engine::Json car = engine::Json::parse(R"({
    "name": "Car", "components": [
      {"type": "Rigidbody", "fields": {"mass": 1000}},
      {"type": "CarController2", "fields": {
        "maxAcceleration": 42, "AccelerationSensitivity": 500, "m_rigidbody": "car",
        "Center_Mass": [0, 0.3, -0.3], "MaxVelocityVariable": 9, "Brake_Force": 2500,
        "Car_Map_Icon": "icon",
        "List_Wheel": [{"Wheel_Model": "icon", "Wheel_Collider": "fl", "axel": "front"},
                       {"Wheel_Collider": "fl", "axel": "rear"}]}},
      {"type": "CarHealth", "fields": {"m_Max_Health": 100}},
      {"type": "CarSkill", "fields": {"Time_Cool_Down_Shied": 5, "Effect_Shield": "icon"}},
      {"type": "CarCollision", "fields": {"car_Health_Ref": "car", "m_Car_Rigidbody_Ref": "car", "car_Skill": "car"}},
      {"type": "StockCarController", "fields": {"wheels": ["fl"], "body": "car", "maxSteerAngle": 20}},
      {"type": "CarUser", "fields": {"cl": "car"}},
      {"type": "CameraFollow", "fields": {"target": "icon", "Distance": 8, "Height": 3, "Mask_Object_Fade": [9],
        "Building_Sky_big_color02_Trans_Mat": {"color": [0, 0, 1, 0.3], "transparent": true}}},
      {"type": "HealthBarWorld", "fields": {"car_Target": "car", "offset": [0, 40, 0]}},
      {"type": "StayInside", "fields": {"MinimapCam": "icon", "MinimapSize": 12}}],
    "id": "car",
    "children": [{"id": "icon", "name": "Icon"},
                 {"id": "fl", "name": "FL", "components": [{"type": "WheelCollider"}]}]})");
  engine::GameObject& go = engine::Instantiate(engine::Template::FromJson("car", car));
  const CarController2& c = *go.GetComponent<CarController2>();
  EXPECT_EQ(c.maxAcceleration, 42);
  // The id "car" names an object, but the field holds a component: it resolves to the Rigidbody on
  // that object. The same id gives a CarSkill or a StockCarController in fields of those types.
  EXPECT_EQ(c.m_rigidbody.get(), go.GetComponent<engine::Rigidbody>());
  ASSERT_EQ(c.List_Wheel.size(), 2u);
  // The second wheel has no Wheel_Model, so a list entry may leave fields out and still load.
  EXPECT_EQ(c.List_Wheel[1].axel, Axel::rear);
  EXPECT_EQ(c.List_Wheel[0].Wheel_Model->name(), "Icon");
  EXPECT_TRUE(c.List_Wheel[0].Wheel_Collider);
  EXPECT_EQ(go.GetComponent<CarSkill>()->Time_Cool_Down_Shied, 5);
  EXPECT_EQ(go.GetComponent<CarCollision>()->car_Skill.get(), go.GetComponent<CarSkill>());
  EXPECT_EQ(go.GetComponent<CarUser>()->cl->maxSteerAngle, 20);
  const CameraFollow& cam = *go.GetComponent<CameraFollow>();
  // The mask is written as a list of layer numbers: [9] must set layer 9 and leave layer 0 unset.
  EXPECT_TRUE(cam.Mask_Object_Fade.Contains(9));
  EXPECT_FALSE(cam.Mask_Object_Fade.Contains(0));
  EXPECT_TRUE(cam.Building_Sky_big_color02_Trans_Mat.transparent);
  EXPECT_EQ(go.GetComponent<StayInside>()->MinimapSize, 12);
}

TEST_F(VehicleTest, AWrongAxleIsAnErrorNamingTheField) {
  const engine::Json car = engine::Json::parse(R"({"name": "Car", "components": [
      {"type": "CarController2", "fields": {"List_Wheel": [{"axel": "middle"}]}}]})");
  // Caught by hand instead of with EXPECT_THROW because the message itself is checked; FAIL covers
  // the case where nothing is thrown.
  try {
    engine::Instantiate(engine::Template::FromJson("car", car));
    FAIL() << "loaded";
  } catch (const engine::SceneLoadError& e) {
    // The message must name both the list and the field inside it, or a bad value in a nested
    // entry would be hard to find.
    EXPECT_NE(std::string(e.what()).find("List_Wheel"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("axel"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace vehicle_testing
