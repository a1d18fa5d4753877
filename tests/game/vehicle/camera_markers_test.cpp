// The camera's trailing and see-through buildings, the health bar on the car's screen
// point, and the mini-map marker kept inside its circle.
#include <cmath>

#include "engine/core/layers.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "game/vehicle/camera_follow.h"
#include "game/vehicle/health_bar_world.h"
#include "game/vehicle/stay_inside.h"
#include "support/vehicle_fixture.h"

namespace vehicle_testing {
namespace {

using engine::Vector3;

// What the gameplay controller does every physics step.
class FollowDriver : public engine::Behaviour {
 public:
  // Has to be set before the next physics step, since FixedUpdate uses it unchecked.
  CameraFollow* camera = nullptr;
  void FixedUpdate() override {
    // Aiming comes before moving, so the camera is turned from the position the previous step
    // left. After a snap it takes one more step to face the car from its new place.
    camera->LookAt();
    camera->Follow();
  }
};

class CameraTest : public VehicleTest {
 protected:
  // The one layer in the camera's fade mask; a building on layer 0 is outside it.
  static constexpr int kFadeLayer = 9;
  void SetUp() override {
    VehicleTest::SetUp();
    car = &engine::GameObject::Create("Car");
    // With the car facing +x, 10 behind and 4 above it is (-10, 4, 0), the trailing point the
    // tests expect.
    car->transform().SetPositionAndRotation({0, 0, 0}, engine::FromEuler({0, 90, 0}));  // faces +x
    engine::GameObject& go = engine::GameObject::Create("Camera");
    go.transform().position({0, 30, 0});
    camera = &go.AddComponent<CameraFollow>();
    camera->target = engine::Ref<engine::Transform>(&car->transform());
    camera->Distance = 10;
    camera->Height = 4;
    camera->Mask_Object_Fade = engine::LayerMask::Of({kFadeLayer});
    // Each pair differs in alpha and in its last flag, and the two pairs differ in colour, so
    // comparing materials shows both whether a building faded and which tag's pair was used.
    camera->Building_Sky_big_color02_Trans_Mat = {{0, 0, 1, 0.3f}, true, true};
    camera->Building_Sky_big_color02_Normal_Mat = {{0, 0, 1, 1}, true, false};
    camera->Building_Sky_small_color03_Transparent_Mat = {{0, 1, 0, 0.3f}, true, true};
    camera->Building_Sky_small_color03_Normal_Mat = {{0, 1, 0, 1}, true, false};
  }
  engine::MeshRenderer& Building(const std::string& tag, int layer, const engine::Material& look) {
    engine::GameObject& b = engine::GameObject::Create("Building");
    b.tag(tag);
    b.layer(layer);
    // The midpoint of the line from (-10, 4, 0) to the car at the origin, so the box is sure to
    // block the view.
    b.transform().position({-5, 2, 0});  // between the trailing camera and the car
    b.AddComponent<engine::BoxCollider>().size = {1, 4, 6};
    auto& r = b.AddComponent<engine::MeshRenderer>();
    r.material = look;
    return r;
  }
  engine::GameObject* car = nullptr;
  CameraFollow* camera = nullptr;
};

// The camera's heading round the car, as a bearing in degrees.
float Bearing(const engine::Transform& camera, const engine::Transform& car) {
  const Vector3 back = camera.position() - car.position();
  return glm::degrees(std::atan2(-back.x, -back.z));
}
float Heading(const engine::Transform& car) { return glm::degrees(std::atan2(car.forward().x, car.forward().z)); }

// Open ground: exactly at the trailing point, looking at the car. A wall behind the car
// brings it in along its line of sight, never past the wall's face; too close for that,
// it looks down more steeply, but never more than 45 degrees; a low wall it looks over.
TEST_F(CameraTest, SceneryBringsItInAlongItsSightNeverIntoTheWallNorOverhead) {
  struct Case {
    const char* name;
    float wallBehind;  // metres from the car's centre to the wall's face, 0: none
    float wallHeight;
    float leastReach;  // from the point 1 m over the car
  } cases[] = {
      {"open ground", 0, 0, 10.4f},
      {"a wall 6 m behind", 6, 20, 4},
      {"backed up 2.6 m from a wall", 2.6f, 20, 1},
      {"a low wall 3 m behind", 3, 1.5f, CameraFollow::kMinDistance},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    SetUp();
    if (c.wallBehind > 0) {
      engine::GameObject& wall = engine::GameObject::Create("Wall");
      wall.transform().position({-c.wallBehind - 1, c.wallHeight / 2, 0});
      wall.AddComponent<engine::BoxCollider>().size = {2, c.wallHeight, 40};
    }
    camera->gameObject().AddComponent<FollowDriver>().camera = camera;
    Steps(30);
    const Vector3 at = camera->transform().position(), look = car->transform().position() + Vector3(0, 1, 0);
    if (c.wallBehind == 0) {
      EXPECT_LT(glm::length(at - Vector3(-10, 4, 0)), 1e-3f);
    }
    if (c.wallHeight > 5) {
      EXPECT_GT(at.x, -c.wallBehind + 0.3f) << "in the wall or behind it";
    }
    engine::RaycastHit hit;
    EXPECT_FALSE(engine::Physics::Raycast(look, glm::normalize(at - look), hit, glm::length(at - look)))
        << "the wall stands between the camera and the car";
    EXPECT_GE(glm::length(at - look), c.leastReach);
    const Vector3 down = at - look;
    EXPECT_LE(glm::degrees(std::atan2(down.y, std::hypot(down.x, down.z))), 45.5f) << "nearly overhead";
    const Vector3 toCar = glm::normalize(car->transform().position() - at);
    EXPECT_GT(glm::dot(camera->transform().forward(), toCar), 0.9999f);
  }
}

// The trailing distance and height set for the scene hold down to their least values:
// below those the camera stands at the least, at and above them where it was set.
TEST_F(CameraTest, TheTrailingDistanceAndHeightStopAtTheirLeast) {
  const float d = CameraFollow::kMinDistance, h = CameraFollow::kMinHeight;
  struct Case {
    float distance, height;  // as set
    float behind, above;     // where it stands, from the car
  } cases[] = {
      {d - 0.1f, 4, d, 4},   {d, 4, d, 4},   {d + 0.1f, 4, d + 0.1f, 4},
      {10, h - 0.1f, 10, h}, {10, h, 10, h}, {10, h + 0.1f, 10, h + 0.1f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("distance " + std::to_string(c.distance) + ", height " + std::to_string(c.height));
    Fresh();
    SetUp();
    camera->Distance = c.distance;
    camera->Height = c.height;
    camera->SnapToTarget();
    const Vector3 at = camera->transform().position();  // the car faces +x from the origin
    EXPECT_NEAR(-at.x, c.behind, 1e-4f);
    EXPECT_NEAR(at.y, c.above, 1e-4f);
    EXPECT_NEAR(at.z, 0, 1e-4f);
  }
}

// Driving round on full lock it keeps right behind the car; backing round on full lock
// it turns after the car only slowly, so the view does not swing round. Either way round.
TEST_F(VehicleTest, TheCameraKeepsBehindInTurnsAndDoesNotSwingRoundBackingUp) {
  for (const float steer : {1.0f, -1.0f}) {
    SCOPED_TRACE(steer > 0 ? "steering right" : "steering left");
    Fresh();
    PlayerCarRig rig = SettledCar();
    engine::GameObject& go = engine::GameObject::Create("Camera");
    CameraFollow& camera = go.AddComponent<CameraFollow>();
    camera.target = engine::Ref<engine::Transform>(&rig.root->transform());
    camera.Distance = 8;
    camera.Height = 4;
    go.AddComponent<FollowDriver>().camera = &camera;
    const engine::Transform& car = rig.root->transform();
    auto gap = [&] {
      const float d = Bearing(go.transform(), car) - Heading(car);
      return std::abs(std::remainder(d, 360.0f));
    };
    Drive(steer, 1);
    float worst = 0;
    for (int i = 0; i < 150; ++i) {
      Steps(1);
      if (i > 50) worst = std::max(worst, gap());
    }
    EXPECT_LT(worst, 10) << "lags in the turn";
    Drive(0, 0);
    Steps(100);
    Drive(steer, -1);
    const float headingBefore = Heading(car), bearingBefore = Bearing(go.transform(), car);
    Steps(100);
    const float carTurned = std::abs(std::remainder(Heading(car) - headingBefore, 360.0f));
    const float cameraTurned = std::abs(std::remainder(Bearing(go.transform(), car) - bearingBefore, 360.0f));
    EXPECT_GT(carTurned, 30);
    EXPECT_LT(cameraTurned, carTurned * 0.6f) << "swung round with the car backing up";
    Drive(0, 0);
  }
}

TEST_F(CameraTest, FadesTheBuildingInTheWayAndRestoresItOnceClear) {
  struct Case {
    const char* name;
    std::string tag;
    int layer;
    bool faded;
  } cases[] = {{"tagged, on the fade layer", CameraFollow::kTagBigColor02, kFadeLayer, true},
               {"another tag", CameraFollow::kTagSmallColor03, kFadeLayer, true},
               {"untagged", "Untagged", kFadeLayer, false},
               {"off the fade layer", CameraFollow::kTagBigColor02, 0, false}};
  // No FollowDriver runs in this test, so the camera keeps this position and the fading comes from
  // its component's own updates.
  camera->transform().position({-10, 4, 0});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const engine::Material normal = c.tag == CameraFollow::kTagSmallColor03
                                        ? camera->Building_Sky_small_color03_Normal_Mat
                                        : camera->Building_Sky_big_color02_Normal_Mat;
    const engine::Material faded = c.tag == CameraFollow::kTagSmallColor03
                                       ? camera->Building_Sky_small_color03_Transparent_Mat
                                       : camera->Building_Sky_big_color02_Trans_Mat;
    engine::MeshRenderer& building = Building(c.tag, c.layer, normal);
    Steps(2);
    EXPECT_EQ(building.material, c.faded ? faded : normal);
    // Being remembered depends on the layer alone: the untagged building is held here too,
    // although its material stays as it was.
    EXPECT_EQ(camera->temp_Selected_Mesh_Render.get() == &building, c.layer == kFadeLayer);
    Steps(3);  // stays faded while it blocks the view
    EXPECT_EQ(building.material, c.faded ? faded : normal);
    // The box is 6 deep, so at z 40 it spans 37 to 43, well away from the sight line at z 0.
    building.transform().position({-5, 2, 40});  // out of the line of sight
    Steps(2);
    EXPECT_EQ(building.material, normal);
    EXPECT_FALSE(camera->temp_Selected_Mesh_Render);
    // Destroyed and stepped away so the next case's building is the only one that can block the
    // view.
    engine::Runtime::Destroy(building.gameObject());
    Steps(1);
  }
}

TEST_F(VehicleTest, HealthBarSitsOnTheCarsScreenPointPlusItsOffset) {
  engine::GameObject& camObject = engine::GameObject::Create("Main Camera");
  camObject.transform().position({0, 5, -10});
  camObject.transform().LookAt(Vector3{0, 0, 0});
  engine::Camera& cam = camObject.AddComponent<engine::Camera>();
  engine::GameObject& car = engine::GameObject::Create("Car");
  engine::GameObject& barObject = engine::GameObject::Create("Bar");
  HealthBarWorld& bar = barObject.AddComponent<HealthBarWorld>();
  bar.car_Target = engine::Ref<engine::Transform>(&car.transform());
  bar.main_Camera = engine::Ref<engine::Camera>(&cam);
  bar.offset = {0, 40, 0};
  for (Vector3 at : {Vector3{0, 0, 0}, Vector3{3, 1, 4}}) {
    car.transform().position(at);
    // Called directly, so the result needs no frame to pass. The second position checks that the
    // bar follows a car that has moved.
    bar.UpdatePositionWorldOnScreen();
    const Vector3 screen = cam.WorldToScreenPoint(at);
    EXPECT_EQ(bar.cache_Car_Target_Position, at);
    // The offset's 40 is added in screen space, after the projection, and the screen point's depth
    // is replaced by 0.
    EXPECT_LT(glm::length(barObject.transform().position() - Vector3{screen.x, screen.y + 40, 0}), 1e-3f);
  }
}

TEST_F(VehicleTest, MapMarkerFollowsItsParentInsideTheCircle) {
  // The circle's centre is the camera's local position 0.5 lower: (0, 19.5, 0).
  const float radius = glm::length(Vector3{6, 0.5f, 0});  // the edge case lies exactly on it
  struct Case {
    const char* name;
    Vector3 parent;
    // The marker sits 20 above its parent. Inside, it is about 5.02 from the centre and is left
    // alone. Outside, it is about 30 away and is pulled along the line to the centre, ending near
    // (0, 19.6, 6.02).
    Vector3 expected;
  } cases[] = {{"inside", {3, 0, 4}, {3, 20, 4}},
               {"outside", {0, 0, 30}, Vector3{0, 19.5f, 0} + glm::normalize(Vector3{0, 0.5f, 30}) * radius},
               {"exactly on the edge", {6, 0, 0}, {6, 20, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    engine::GameObject& cam = engine::GameObject::Create("Minimap camera");
    cam.transform().localPosition({0, 19.5f + 0.5f, 0});
    engine::GameObject& parent = engine::GameObject::Create("Quest");
    engine::GameObject& marker = engine::GameObject::Create("Marker");
    marker.transform().SetParent(&parent.transform(), false);
    // Set after parenting, so it is an offset from the parent, and moving the parent below carries
    // the marker along before the step clamps it.
    marker.transform().localPosition({0, 20, 0});
    StayInside& stay = marker.AddComponent<StayInside>();
    stay.MinimapCam = engine::Ref<engine::Transform>(&cam.transform());
    stay.MinimapSize = radius;
    parent.transform().position(c.parent);
    Steps(1);
    EXPECT_LT(glm::length(marker.transform().position() - c.expected), 1e-3f) << marker.transform().position().z;
  }
}

}  // namespace
}  // namespace vehicle_testing
