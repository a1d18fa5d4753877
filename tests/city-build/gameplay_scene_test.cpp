// The gameplay scene that the build makes from assets/city/gameplay.json, loaded
// headless: what it carries, and that every level passes the level check.
#include <fstream>

#include "city_fixture.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include <set>

#include "game/city/barrie.h"
#include "game/city/car_taxi_interable.h"
#include "game/session/level_check.h"
#include "game/city/traffic_car.h"
#include "game/city/traffic_people_point.h"
#include "tools/city-build/city_layout.h"
#include "game/city/street_graph.h"
#include "game/economy/game_data_base.h"
#include "game/quest/mini_map.h"
#include "game/quest/system_quest.h"
#include "game/session/gameplay_controller.h"
#include "game/session/level_controller.h"
#include "game/session/manager_object_gameplay.h"
#include "game/vehicle/camera_follow.h"
#include "game/vehicle/car_controller2.h"
#include "game/vehicle/car_skin_manager.h"
#include "engine/core/prefs.h"
#include "tools/city-build/build_scene.h"
#include "tools/city-build/description.h"
#include "tools/city-build/scene_names.h"
#include "tools/city-build/zone_marker.h"
#include "game/quest/zone.h"

namespace {

using city_testing::CityTest;
using namespace city_build;

TEST_F(CityTest, EveryLevelOfTheGeneratedScenePassesTheLevelCheck) {
  LoadGamePlay();
  EXPECT_EQ(CheckLevels(), std::vector<std::string>{});
}

TEST_F(CityTest, SceneCarriesTheCarCamerasGraphAndServices) {
  LoadGamePlay();
  engine::GameObject& car = Named(kPlayerCar);
  ASSERT_NE(car.GetComponent<CarController2>(), nullptr);
  EXPECT_EQ(ManagerObjectGameplay::Get_Transform_Car(), &car.transform());

  auto* follow = Named(kMainCamera).GetComponent<CameraFollow>();
  ASSERT_NE(follow, nullptr);
  EXPECT_EQ(follow->target.get(), &car.transform());
  EXPECT_EQ(engine::Camera::main(), Named(kMainCamera).GetComponent<engine::Camera>());

  engine::GameObject& map = Named(kMiniMapCamera);
  EXPECT_EQ(map.transform().parent(), &car.transform());
  ASSERT_NE(map.GetComponent<engine::Camera>(), nullptr);
  EXPECT_TRUE(map.GetComponent<engine::Camera>()->orthographic);
  EXPECT_EQ(MiniMap::INSTANCE(), map.GetComponent<MiniMap>());
  // The main view leaves out the map markers that the mini-map shows.
  EXPECT_FALSE(Named(kMainCamera).GetComponent<engine::Camera>()->cullingMask.Contains(kMiniMapLayer));

  StreetGraph* graph = StreetGraph::Get();
  ASSERT_NE(graph, nullptr);
  EXPECT_EQ(graph->Nodes.size(), 36u);
  EXPECT_EQ(graph->Edges.size(), 60u);

  ASSERT_TRUE(GameDataBase::INSTANCE);
  const std::vector<CarData>& cars = GameDataBase::INSTANCE->CarDatas;
  ASSERT_EQ(cars.size(), 5u);
  const float speeds[] = {GameDataBase::speed_CAR_1, GameDataBase::speed_CAR_2, GameDataBase::speed_CAR_3,
                          GameDataBase::speed_CAR_4, GameDataBase::speed_CAR_5};
  const float hps[] = {GameDataBase::hp_CAR_1, GameDataBase::hp_CAR_2, GameDataBase::hp_CAR_3, GameDataBase::hp_CAR_4,
                       GameDataBase::hp_CAR_5};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(cars[i].ID(), i);
    EXPECT_EQ(cars[i].SPEED(), speeds[i]) << "car " << i;
    EXPECT_EQ(cars[i].HP(), hps[i]) << "car " << i;
  }
}

// What the collisions of the car react to: tagged obstacles are solid, pickups are
// triggers, and buildings of the three fadeable tags stand on the camera's layer.
TEST_F(CityTest, TaggedObjectsHaveTheCollidersTheCarExpects) {
  LoadGamePlay();
  struct Case {
    const char* tag;
    bool trigger;
    int layer;  // -1: any
  } cases[] = {{"lose", false, -1},
               {"barrie", false, -1},
               {"coin", true, -1},
               {"shield", true, -1},
               {CameraFollow::kTagSmallColor03.c_str(), false, kBuildingLayer},
               {CameraFollow::kTagBigColor02.c_str(), false, kBuildingLayer},
               {CameraFollow::kTagBigColor03.c_str(), false, kBuildingLayer}};
  for (const Case& c : cases) {
    const auto objects = engine::GameObject::FindGameObjectsWithTag(c.tag);
    EXPECT_FALSE(objects.empty()) << c.tag;
    for (engine::GameObject* go : objects) {
      auto* collider = go->GetComponent<engine::Collider>();
      ASSERT_NE(collider, nullptr) << go->name();
      EXPECT_EQ(collider->isTrigger, c.trigger) << go->name();
      if (c.layer >= 0) {
        EXPECT_EQ(go->layer(), c.layer) << go->name();
      }
    }
  }
}

// Each stored level activates its own level object and puts the car on its start.
TEST_F(CityTest, StoredLevelPlacesTheCarOnThatLevelsStart) {
  const Description d = LoadDescription(CITY_DESCRIPTION_FILE);
  for (std::size_t i = 0; i < d.levels.size(); i += city_testing::kLevelStride) {
    SCOPED_TRACE(d.levels[i].name);
    Fresh();
    LoadGamePlay(static_cast<int>(i) + 1);
    ASSERT_NE(LevelController::INSTANCE(), nullptr);
    EXPECT_EQ(LevelController::INSTANCE()->name(), d.levels[i].name);
    EXPECT_EQ(SystemQuest::INSTANCE()->List_Quest.size(), d.levels[i].zones.size());
    const engine::Transform& car = Named(kPlayerCar).transform();
    EXPECT_NEAR(glm::length(car.position() - d.levels[i].start.at), 0, 1e-3);
    EXPECT_NEAR(glm::dot(car.forward(), FacingVector(d.levels[i].start.facing)), 1, 1e-3);
  }
}

// The traffic runs on several closed loops in the lanes, each car's trigger holding its
// own record's ID and no car standing on a level's start; the pedestrians have their
// routes; every house has its door and the contact point at the kerb before it.
TEST_F(CityTest, CityLifeRunsInTheLanesAndOnThePavements) {
  const Description d = LoadDescription(CITY_DESCRIPTION_FILE);
  LoadGamePlay();
  const CityLayout layout(d.grid);
  const TrafficCar* traffic = engine::FindObjectOfType<TrafficCar>();
  ASSERT_NE(traffic, nullptr);
  EXPECT_GE(traffic->Array_Car_In_Traffic.size(), 12u);
  std::set<int> ids;
  for (const CarInTraffic& car : traffic->Array_Car_In_Traffic) {
    ASSERT_TRUE(car.Car_Transform);
    SCOPED_TRACE(car.Car_Transform->gameObject().name());
    ids.insert(car.ID);
    EXPECT_TRUE(car.Path_Creator.closed());
    const auto* trigger = car.Car_Transform->gameObject().GetComponentInChildren<CarTaxiInterable>(true);
    ASSERT_NE(trigger, nullptr);
    EXPECT_EQ(trigger->ID, car.ID);
    // Every leg keeps to the right-hand lane: a quarter of the road right of a centre line.
    const auto& points = car.Path_Creator.points();
    for (std::size_t k = 0; k < points.size(); ++k) {
      const engine::Vector3 a = points[k], b = points[(k + 1) % points.size()];
      const engine::Vector3 ahead = glm::normalize(b - a);
      const engine::Vector3 right{ahead.z, 0, -ahead.x};
      const bool alongX = std::abs(ahead.x) > 0.99f;
      ASSERT_TRUE(alongX || std::abs(ahead.z) > 0.99f) << "a diagonal leg from " << a.x << ", " << a.z;
      bool inLane = false;
      for (int i = 0; i <= (alongX ? d.grid.rows : d.grid.columns); ++i) {
        const float street = alongX ? layout.StreetZ(i) : layout.StreetX(i);
        const engine::Vector3 centre = alongX ? engine::Vector3(a.x, 0, street) : engine::Vector3(street, 0, a.z);
        inLane = inLane || std::abs(glm::dot(a - centre, right) - d.grid.road / 4) < 1e-3f;
      }
      EXPECT_TRUE(inLane) << "the leg from " << a.x << ", " << a.z << " to " << b.x << ", " << b.z;
    }
    for (const LevelSpec& level : d.levels)
      EXPECT_GT(glm::distance(car.Path_Creator.PointAt(0), level.start.at), 10) << level.name;
  }
  EXPECT_GE(ids.size(), 3u);

  const TrafficPeoplePoint* people = engine::FindObjectOfType<TrafficPeoplePoint>();
  ASSERT_NE(people, nullptr);
  EXPECT_GE(people->Array_Sequence_Point_Walking.size(), 10u);
  for (const SequencePointWalking& route : people->Array_Sequence_Point_Walking) EXPECT_TRUE(route.Point_Create);

  int houses = 0;
  for (int c = 0; c < d.grid.columns; ++c)
    for (int r = 0; r < d.grid.rows; ++r) {
      if (d.KindOf(c, r) != BlockKind::Houses) continue;
      for (int k = 0; k < CityLayout::kHousesPerBlock; ++k, ++houses) {
        const HousePlace place = layout.House(c, r, k);
        // The contact point is on the pavement, within a metre of the kerb, between
        // the door and the zone's lane.
        const engine::Vector3 toLane = place.zone.at - place.contact, toDoor = place.door - place.contact;
        EXPECT_LT(glm::length(toLane), d.grid.road / 4 + 1) << c << "," << r << "," << k;
        EXPECT_LT(glm::dot(toLane, toDoor), 0) << c << "," << r << "," << k;
      }
    }
  EXPECT_GT(houses, 0);
}

// A template the description names must be there when the scene is built.
TEST_F(CityTest, ATemplateTheAssetsLackStopsTheBuild) {
  engine::Json j = engine::Json::parse(std::ifstream(CITY_DESCRIPTION_FILE));
  j["templates"]["Template_Bad_Car"] = "no_such_car";
  const Description d = ReadDescription(j);
  try {
    BuildScene(d);
    ADD_FAILURE() << "built";
  } catch (const DescriptionError& e) {
    EXPECT_NE(std::string(e.what()).find("templates.Template_Bad_Car: "), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("no_such_car.json: cannot open the file"), std::string::npos) << e.what();
  }
}

}  // namespace

namespace {

// The swinging booms open and close over the pavement: through a whole swing no part
// of an arm reaches a lane.
TEST_F(CityTest, SwingingBarriersStayOverThePavement) {
  LoadGamePlay();
  const auto* graph = engine::FindObjectOfType<StreetGraph>();
  ASSERT_NE(graph, nullptr);
  std::vector<Barrie*> booms;
  for (Barrie* b : Named(kCity).GetComponentsInChildren<Barrie>(true)) booms.push_back(b);
  ASSERT_FALSE(booms.empty());
  float highest = 0;
  for (int frame = 0; frame < 8 * 50; ++frame) {
    engine::Runtime::Step(0.02f);
    for (Barrie* b : booms) {
      ASSERT_TRUE(b->Pivot_Rotate_Barrie);
      const engine::Transform& arm = *b->Pivot_Rotate_Barrie->GetChild(0);
      for (float x : {-1.6f, 1.6f}) {
        const engine::Vector3 end = arm.TransformPoint({x, 0.85f, 0});
        EXPECT_GT(graph->DistanceToStreet(end), graph->Road_Width / 2) << b->gameObject().name() << " frame " << frame;
      }
      highest = std::max(highest, b->Pivot_Rotate_Barrie->localEulerAngles().z);
    }
  }
  EXPECT_NEAR(highest, 80, 1);
}

}  // namespace

namespace {

// The car the player chose in the showroom is the one that drives: its body alone shown,
// with the catalogue's speed.
TEST_F(CityTest, TheChosenCarsBodyDrivesWithItsSpeed) {
  const Description d = LoadDescription(CITY_DESCRIPTION_FILE);
  for (int id = 0; id < static_cast<int>(d.catalogue.size()); ++id) {
    SCOPED_TRACE(d.catalogue[static_cast<std::size_t>(id)].name);
    Fresh();
    engine::Prefs::SetInt("current_id_car", id);
    LoadGamePlay();
    engine::Runtime::Step(1.0f / 60);
    const auto* skins = Named(kPlayerCar).GetComponent<CarSkinManager>();
    ASSERT_NE(skins, nullptr);
    ASSERT_NE(skins->Shown_Skin(), nullptr);
    EXPECT_EQ(skins->Shown_Skin()->ID, id);
    int shown = 0;
    for (const auto& skin : skins->List_Car_Skin) shown += skin->gameObject().activeSelf() ? 1 : 0;
    EXPECT_EQ(shown, 1);
    EXPECT_FLOAT_EQ(skins->Car_Speed(), d.catalogue[static_cast<std::size_t>(id)].speed);
  }
}

}  // namespace

namespace {

// Every zone of every level has its marks on the ground, hidden until the zone is
// current: centred on the zone, with arrows that all point a way the zone's own rule
// accepts, and one for each way it accepts.
TEST_F(CityTest, EveryZonesGroundArrowsPointTheWaysItsRuleAllows) {
  LoadGamePlay();
  const GamePlayController* controller = GamePlayController::INSTANCE();
  ASSERT_NE(controller, nullptr);
  int zones = 0;
  for (const auto& level : controller->List_Level) {
    ASSERT_TRUE(level);
    const auto* layout = level->GetComponent<LevelController>();
    ASSERT_NE(layout, nullptr);
    for (const auto& ref : layout->List_Zone_In_City) {
      Zone* zone = ref.get();
      ASSERT_NE(zone, nullptr);
      SCOPED_TRACE(level->name() + " " + zone->name());
      zone->SetUpZone();
      ASSERT_TRUE(zone->groundMarker);
      const engine::Transform& marker = zone->groundMarker->transform();
      EXPECT_FALSE(zone->groundMarker->activeSelf());
      const engine::Vector3 centre = zone->transform().position();
      EXPECT_NEAR(glm::length(engine::Vector3{marker.position().x - centre.x, 0, marker.position().z - centre.z}), 0,
                  1e-3);
      const ArrowDirectionOnLocationStat& rule = zone->GetArrowDirectionOnLocationStat();
      // The arrows on the ground, and their copy for the mini-map under "Map_Mark".
      const auto allowed = [&](const engine::Transform& arrow) {
        const float heading = HeadingOf(arrow.forward());
        EXPECT_TRUE(rule.Check_Right_Arrow_Direction(heading + 1.5f) ||
                    rule.Check_Right_Arrow_Direction(heading - 1.5f))
            << arrow.gameObject().name() << " points at " << heading << " degrees";
      };
      std::size_t arrows = 0, mapArrows = 0;
      for (const engine::Transform* child : marker.children()) {
        if (child->gameObject().name() == "Map_Mark") {
          for (const engine::Transform* arrow : child->children()) {
            ++mapArrows;
            allowed(*arrow);
          }
          continue;
        }
        ++arrows;
        allowed(*child);
      }
      EXPECT_EQ(arrows, AllowedWays(rule).size());
      EXPECT_EQ(mapArrows, arrows);
      EXPECT_GE(arrows, 1u);
      ++zones;
    }
  }
  EXPECT_GT(zones, 40);
}

}  // namespace
