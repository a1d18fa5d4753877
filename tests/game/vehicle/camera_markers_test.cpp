// The camera's trailing and see-through buildings, the health bar on the car's screen
// point, and the mini-map marker kept inside its circle.
#include "engine/core/layers.h"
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

TEST_F(CameraTest, FollowCoversItsShareOfTheGapOrSnaps) {
  struct Case {
    // The share is followSpeed times a 0.02 s step, capped at 1: 10 gives 0.2, 50 gives exactly 1,
    // and 100 would give 2 but must not overshoot. At 0.2 the camera goes from (0, 30, 0) to (-2,
    // 24.8, 0).
    float followSpeed, share;  // of the gap per step
  } cases[] = {{50, 1}, {100, 1}, {10, 0.2f}};
  const Vector3 trailing{-10, 4, 0};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.followSpeed);
    camera->transform().position({0, 30, 0});
    camera->followSpeed = c.followSpeed;
    auto& driver = camera->gameObject().AddComponent<FollowDriver>();
    driver.camera = camera;
    const Vector3 before = camera->transform().position();
    Steps(1);
    const Vector3 expected = before + (trailing - before) * c.share;
    EXPECT_LT(glm::length(camera->transform().position() - expected), 1e-3f);
    // Removed, with a step for the removal to take effect, so that two drivers never move the
    // camera in the same step of the next case.
    engine::Runtime::Destroy(driver);
    Steps(1);
  }
  // Snapped behind the car, it looks at it from there at the next step.
  camera->followSpeed = 50;
  camera->gameObject().AddComponent<FollowDriver>().camera = camera;
  // The first step snaps the camera into place and the second aims it from there. A dot product
  // above 0.9999 allows an error of about 0.8 degrees.
  Steps(2);
  const Vector3 toCar = glm::normalize(car->transform().position() - camera->transform().position());
  EXPECT_GT(glm::dot(camera->transform().forward(), toCar), 0.9999f);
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
