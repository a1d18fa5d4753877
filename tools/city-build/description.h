// The compact description of the gameplay city (assets/city/gameplay.json): the street
// grid, what stands on each block, the station, obstacles, pickups, the look, the car,
// the cameras, the car catalogue and the levels. docs/city.md describes the format.
#pragma once
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/reflection.h"
#include "game/economy/car_data.h"
#include "game/quest/quest.h"

namespace city_build {

// A description that cannot be built; the message names the field and the fault.
struct DescriptionError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The four ways along the streets.
enum class Facing { PlusX, MinusX, PlusZ, MinusZ };
const char* FacingName(Facing f);
engine::Vector3 FacingVector(Facing f);
// The yaw in degrees (about y) that turns +z to `f`.
float FacingYaw(Facing f);

// A point on the ground (y 0) and the way it faces.
struct Pose {
  engine::Vector3 at{0, 0, 0};
  Facing facing = Facing::PlusZ;
};

struct Grid {
  int columns = 5, rows = 5;  // blocks along x and along z
  float block = 40;           // metres, kerb to kerb
  float road = 8;             // metres, kerb to kerb
  float pavement = 2.5f;      // metres, the rim of every block
  float margin = 14;          // metres of open ground outside the outer pavements
};

struct CityLook {
  engine::Color sky{0.6f, 0.76f, 0.9f, 1};
  engine::Color ambient{0.45f, 0.47f, 0.52f, 1};
  engine::Color fogColor{0.7f, 0.8f, 0.9f, 1};
  float fogStart = 60, fogEnd = 260;
  engine::Vector3 sunAngles{50, -30, 0};  // Euler degrees: the light shines along its forward
  engine::Color sunColor{1, 0.96f, 0.9f, 1};
  float sunIntensity = 1;
  engine::Color grass{0.4f, 0.6f, 0.32f, 1};
  engine::Color asphalt{0.24f, 0.24f, 0.26f, 1};
  engine::Color pavement{0.7f, 0.68f, 0.64f, 1};
  engine::Color marking{0.95f, 0.95f, 0.92f, 1};
  // The two colours of the buildings that the camera fades (their tags name them), and
  // the colours of the other buildings, picked per building.
  engine::Color color02{0.62f, 0.72f, 0.84f, 1};
  engine::Color color03{0.9f, 0.78f, 0.6f, 1};
  std::vector<engine::Color> walls{{0.86f, 0.6f, 0.52f, 1}, {0.8f, 0.82f, 0.78f, 1}};
};

enum class BlockKind { Towers, Houses, Park, Station };
const char* BlockKindName(BlockKind k);

struct BlockSpec {
  int column = 0, row = 0;
  BlockKind kind = BlockKind::Towers;
};

// Which side of its block the station's gate opens to.
struct StationSpec {
  bool present = false;
  int column = 0, row = 0;
  Facing gate = Facing::MinusZ;
};

enum class ObstacleKind { Barrier, SwingBarrier, Blocks, Cones, Crates };
const char* ObstacleKindName(ObstacleKind k);
// "barrie" for barriers (standing or swinging), "lose" for the rest.
const char* ObstacleTag(ObstacleKind k);

struct ObstacleSpec {
  ObstacleKind kind = ObstacleKind::Blocks;
  engine::Vector3 at{0, 0, 0};
  bool alongX = true;  // long side along x (else along z)
};

struct PickupSpec {
  bool shield = false;                         // else a coin
  engine::Vector3 from{0, 0, 0}, to{0, 0, 0};  // a row; a single one has from == to
  int count = 1;
};

struct CarSpec {
  engine::Color paint{0.85f, 0.15f, 0.12f, 1};
  float speed = 60;  // catalogue scale, 0 to 100
};

struct CameraSpec {
  float distance = 8, height = 4, followSpeed = 10;
};

// The mini-map draws in the HUD's corner for it (hud_layout.h).
struct MiniMapSpec {
  float radius = 45;    // metres shown from the centre to the edge
  float altitude = 80;  // metres above the car
};

struct CatalogueCar {
  std::string name;
  float speed = 0, hp = 0;
  int price = 0;
  CarData::StatePurchaseCar purchase = CarData::StatePurchaseCar::Free;
  int state = -1;
};

// The template fields of the spawner and the level driver, by the fields' names
// ("Template_Bad_Car", "arrowTemplate"...), with the names of files under
// assets/templates. A field left out stays empty.
using Templates = std::map<std::string, std::string>;
// The template fields a description may set.
const std::vector<std::string>& TemplateFields();

// A house of a houses block, by its block and its number there (0 to 7).
struct HouseRef {
  int column = 0, row = 0, index = 0;
};

struct ZoneSpec {
  QUESTMODE mode = QUESTMODE::roadrace;
  // Cake and passenger errands: the house whose door the zone is in front of; the zone
  // takes its place from it.
  HouseRef house;
  // Towing: where the broken car stands (getcar) or is left (servecar), by the kerb
  // ahead of the zone, facing its way.
  Pose brokenCar;
  Pose pose;          // the rectangle's centre and the way the car must face
  float along = 12;   // metres along `facing`
  float across = 8;   // metres across it
  std::string title;  // the quest's line in the mission panel
  std::string text;   // its longer content
  int coin = 0;
};

struct LevelSpec {
  std::string name;  // holds the level number, "Level_1"
  float time = 0;    // seconds
  // Seconds left on the clock for two and three stars; below 0 until resolved (the
  // description's "stars", else the default rule).
  float starsTwo = -1, starsThree = -1;
  Pose start;
  Pose safe;
  std::vector<ZoneSpec> zones;  // one road-race quest each, in order
  // Resolved: metres of the shortest drive from the start through the zones in turn, as
  // a car drives it (turning back only where nothing else reaches); infinity when a zone
  // cannot be reached.
  float drive = 0;
};

// Traffic cars on one closed loop in the lanes round a rectangle of blocks.
struct TrafficCarSpec {
  std::string look = "traffic_car";  // template under assets/templates
  float at = 0;                      // metres along the loop from its south-west corner
  int delay = 0;                     // seconds, real time, before it sets off
};
struct TrafficLoopSpec {
  int c0 = 0, r0 = 0, c1 = 0, r1 = 0;  // the blocks it runs round
  float speed = 8;                     // metres per second
  int id = 0;                          // traffic ID: its cars stop and start together
  std::vector<TrafficCarSpec> cars;
};

// A pedestrian's route on the pavements and zebra crossings: the spawn point, then the
// way points in walking order, each leg along x or z.
struct RouteSpec {
  std::vector<engine::Vector3> points;
  float timeMove = 6;  // seconds per leg
  float timeRotate = 0.5f;
};

struct Description {
  std::string name = "GamePlay";
  unsigned seed = 1;
  Grid grid;
  CityLook look;
  BlockKind defaultBlock = BlockKind::Towers;
  std::vector<BlockSpec> blocks;
  StationSpec station;
  std::vector<ObstacleSpec> obstacles;
  std::vector<PickupSpec> pickups;
  CarSpec car;
  CameraSpec camera;
  MiniMapSpec minimap;
  std::vector<CatalogueCar> catalogue;
  struct Attribution {
    std::string devKey, appId;  // the attribution SDK's, given to its start-up component
  } attribution;
  Templates templates;
  Pose revive;
  std::vector<LevelSpec> levels;
  std::vector<TrafficLoopSpec> traffic;
  std::vector<RouteSpec> pedestrians;

  BlockKind KindOf(int column, int row) const;
};

// Whether a zone's errand needs a house, or a broken-car point.
bool AtHouse(QUESTMODE mode);
bool Towing(QUESTMODE mode);
const char* QuestModeName(QUESTMODE mode);

// Reads, resolves and checks a description (description_steps.h): shapes and values,
// then the places against the city (zones and start points on streets facing along
// them, time limits that can be met).
Description ReadDescription(const engine::Json& json);
Description LoadDescription(const std::filesystem::path& file);

}  // namespace city_build
