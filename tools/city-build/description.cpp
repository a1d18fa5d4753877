#include "tools/city-build/description.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <initializer_list>
#include <set>
#include <sstream>
#include <utility>

#include "engine/core/json_read.h"
#include "engine/tween/path.h"
#include "tools/city-build/city_layout.h"

namespace city_build {

const char* FacingName(Facing f) {
  switch (f) {
    case Facing::PlusX: return "+x";
    case Facing::MinusX: return "-x";
    case Facing::PlusZ: return "+z";
    case Facing::MinusZ: return "-z";
  }
  return "?";
}

engine::Vector3 FacingVector(Facing f) {
  switch (f) {
    case Facing::PlusX: return {1, 0, 0};
    case Facing::MinusX: return {-1, 0, 0};
    case Facing::PlusZ: return {0, 0, 1};
    case Facing::MinusZ: return {0, 0, -1};
  }
  return {0, 0, 1};
}

float FacingYaw(Facing f) {
  switch (f) {
    case Facing::PlusX: return 90;
    case Facing::MinusX: return -90;
    case Facing::PlusZ: return 0;
    case Facing::MinusZ: return 180;
  }
  return 0;
}

const char* BlockKindName(BlockKind k) {
  switch (k) {
    case BlockKind::Towers: return "towers";
    case BlockKind::Houses: return "houses";
    case BlockKind::Park: return "park";
    case BlockKind::Station: return "station";
  }
  return "?";
}

const char* ObstacleKindName(ObstacleKind k) {
  switch (k) {
    case ObstacleKind::Barrier: return "barrier";
    case ObstacleKind::SwingBarrier: return "swing_barrier";
    case ObstacleKind::Blocks: return "blocks";
    case ObstacleKind::Cones: return "cones";
    case ObstacleKind::Crates: return "crates";
  }
  return "?";
}

const std::vector<std::string>& TemplateFields() {
  static const std::vector<std::string> fields = {
      "Template_Person_Cake", "Template_Person_Taxi",    "Template_Bad_Car",  "Template_Day_1",
      "Template_Day_2",       "Template_Day_3",         "Template_People_Walking", "Template_Effect_Coin",
      "Template_Effect_Car_Collision", "arrowGreenTemplate", "arrowTemplate", "targetTemplate"};
  return fields;
}

const char* ObstacleTag(ObstacleKind k) {
  return k == ObstacleKind::Barrier || k == ObstacleKind::SwingBarrier ? "barrie" : "lose";
}

const char* QuestModeName(QUESTMODE mode) {
  switch (mode) {
    case QUESTMODE::NONE: return "none";
    case QUESTMODE::roadrace: return "roadrace";
    case QUESTMODE::getcake: return "getcake";
    case QUESTMODE::servecake: return "servecake";
    case QUESTMODE::getperson: return "getperson";
    case QUESTMODE::serveperson: return "serveperson";
    case QUESTMODE::getcar: return "getcar";
    case QUESTMODE::servecar: return "servecar";
  }
  return "?";
}

bool AtHouse(QUESTMODE m) {
  return m == QUESTMODE::getcake || m == QUESTMODE::servecake || m == QUESTMODE::getperson ||
         m == QUESTMODE::serveperson;
}
bool Towing(QUESTMODE m) { return m == QUESTMODE::getcar || m == QUESTMODE::servecar; }

BlockKind Description::KindOf(int column, int row) const {
  if (station.present && station.column == column && station.row == row) return BlockKind::Station;
  for (const BlockSpec& b : blocks)
    if (b.column == column && b.row == row) return b.kind;
  return defaultBlock;
}

namespace {

using engine::Json;

// One value of the description and where it is, for messages.
class Field {
 public:
  Field(const Json& j, std::string path, std::string key = {}) : j_(j), path_(std::move(path)), key_(std::move(key)) {}

  [[noreturn]] void Fail(const std::string& what) const {
    throw DescriptionError((path_.empty() ? std::string("description") : path_) + ": " + what);
  }
  const std::string& path() const { return path_; }

  // An object whose members are all among `known` (any members when `known` is empty).
  const Field& Object(std::initializer_list<const char*> known) const {
    if (!j_.is_object()) Fail("expected an object, got " + engine::JsonTypeName(j_));
    if (known.size() == 0) return *this;
    for (auto& [key, value] : j_.items())
      if (std::none_of(known.begin(), known.end(), [&](const char* k) { return key == k; }))
        Fail("unknown field '" + key + "'");
    return *this;
  }
  bool Has(const char* key) const { return j_.is_object() && j_.contains(key); }
  Field operator[](const char* key) const {
    if (!Has(key)) Fail("missing field '" + std::string(key) + "'");
    return Field(j_.at(key), Child(key));
  }
  // The members of an object, each named by its key.
  std::vector<Field> Entries() const {
    std::vector<Field> out;
    for (auto& [key, value] : j_.items()) out.emplace_back(value, Child(key.c_str()), key);
    return out;
  }
  const std::string& key() const { return key_; }
  std::vector<Field> Items() const {
    if (!j_.is_array()) Fail("expected an array, got " + engine::JsonTypeName(j_));
    std::vector<Field> out;
    for (std::size_t i = 0; i < j_.size(); ++i) out.emplace_back(j_[i], path_ + "[" + std::to_string(i) + "]");
    return out;
  }

  float Number() const {
    if (!j_.is_number()) Fail("expected a number, got " + engine::JsonTypeName(j_));
    const float v = j_.get<float>();
    if (!std::isfinite(v)) Fail("not a finite number");
    return v;
  }
  float Number(float min, float max) const {
    const float v = Number();
    if (v < min || v > max) Fail(Shortest(v) + " is outside " + Shortest(min) + " to " + Shortest(max));
    return v;
  }
  int Integer(int min, int max) const {
    if (!j_.is_number_integer()) Fail("expected an integer, got " + engine::JsonTypeName(j_));
    const long long v = j_.get<long long>();
    if (v < min || v > max) Fail(std::to_string(v) + " is outside " + std::to_string(min) + " to " + std::to_string(max));
    return static_cast<int>(v);
  }
  std::string Text() const {
    if (!j_.is_string()) Fail("expected a string, got " + engine::JsonTypeName(j_));
    return j_.get<std::string>();
  }
  engine::Color Colour() const {
    engine::Color c;
    try {
      engine::LoadContext none;
      engine::Codec<engine::Color>::Read(j_, c, none);
    } catch (const engine::FieldError& e) {
      Fail(std::string("not a colour (\"#rrggbb\" or [r, g, b]): ") + e.what());
    }
    return c;
  }
  // A place on the ground, [x, z] in metres.
  engine::Vector3 Place() const {
    if (!j_.is_array() || j_.size() != 2 || !j_[0].is_number() || !j_[1].is_number())
      Fail("expected [x, z] in metres, got " + j_.dump());
    return {j_[0].get<float>(), 0, j_[1].get<float>()};
  }
  engine::Vector3 Angles() const {
    if (!j_.is_array() || j_.size() != 3 || !std::all_of(j_.begin(), j_.end(), [](const Json& v) { return v.is_number(); }))
      Fail("expected [x, y, z] in degrees, got " + j_.dump());
    return {j_[0].get<float>(), j_[1].get<float>(), j_[2].get<float>()};
  }
  Facing Way() const {
    const std::string s = Text();
    for (Facing f : {Facing::PlusX, Facing::MinusX, Facing::PlusZ, Facing::MinusZ})
      if (s == FacingName(f)) return f;
    Fail("unknown facing '" + s + "' (one of +x, -x, +z, -z)");
  }
  // A name among `names`, as its index.
  template <class E>
  E Choice(std::initializer_list<E> values, const char* (*name)(E), const char* what) const {
    const std::string s = Text();
    for (E v : values)
      if (s == name(v)) return v;
    std::string all;
    for (E v : values) all += (all.empty() ? "" : ", ") + std::string(name(v));
    Fail("unknown " + std::string(what) + " '" + s + "' (one of " + all + ")");
  }

  static std::string Shortest(float v) {
    std::ostringstream out;
    out << v;
    return out.str();
  }

 private:
  std::string Child(const char* key) const { return path_.empty() ? key : path_ + "." + key; }
  const Json& j_;
  std::string path_;
  std::string key_;
};

const char* PurchaseName(CarData::StatePurchaseCar p) {
  switch (p) {
    case CarData::StatePurchaseCar::Free: return "Free";
    case CarData::StatePurchaseCar::PurchaseCoin: return "PurchaseCoin";
    case CarData::StatePurchaseCar::PurchaseVideo: return "PurchaseVideo";
  }
  return "?";
}

Pose ReadPose(const Field& f) {
  f.Object({"at", "facing"});
  return {f["at"].Place(), f["facing"].Way()};
}

void ReadGrid(const Field& f, Grid& g) {
  f.Object({"columns", "rows", "block", "road", "pavement", "margin"});
  g.columns = f["columns"].Integer(1, 20);
  g.rows = f["rows"].Integer(1, 20);
  g.road = f["road"].Number(6, 30);
  g.pavement = f["pavement"].Number(0, 10);
  g.block = f["block"].Number(2 * g.pavement + 10, 200);
  if (f.Has("margin")) g.margin = f["margin"].Number(0, 200);
}

void ReadLook(const Field& f, CityLook& l) {
  f.Object({"sky", "ambient", "fog", "sun", "grass", "asphalt", "pavement", "marking", "color02", "color03", "walls"});
  if (f.Has("sky")) l.sky = f["sky"].Colour();
  if (f.Has("ambient")) l.ambient = f["ambient"].Colour();
  if (f.Has("fog")) {
    const Field fog = f["fog"];
    fog.Object({"color", "start", "end"});
    l.fogColor = fog["color"].Colour();
    l.fogStart = fog["start"].Number(0, 10000);
    l.fogEnd = fog["end"].Number(l.fogStart, 10000);
  }
  if (f.Has("sun")) {
    const Field sun = f["sun"];
    sun.Object({"angles", "color", "intensity"});
    l.sunAngles = sun["angles"].Angles();
    if (sun.Has("color")) l.sunColor = sun["color"].Colour();
    if (sun.Has("intensity")) l.sunIntensity = sun["intensity"].Number(0, 10);
  }
  if (f.Has("grass")) l.grass = f["grass"].Colour();
  if (f.Has("asphalt")) l.asphalt = f["asphalt"].Colour();
  if (f.Has("pavement")) l.pavement = f["pavement"].Colour();
  if (f.Has("marking")) l.marking = f["marking"].Colour();
  if (f.Has("color02")) l.color02 = f["color02"].Colour();
  if (f.Has("color03")) l.color03 = f["color03"].Colour();
  if (f.Has("walls")) {
    l.walls.clear();
    if (f["walls"].Items().empty()) f["walls"].Fail("give at least one colour");
    for (const Field& c : f["walls"].Items()) l.walls.push_back(c.Colour());
  }
}

constexpr std::initializer_list<BlockKind> kBlockKinds = {BlockKind::Towers, BlockKind::Houses, BlockKind::Park,
                                                          BlockKind::Station};

void ReadBlocks(const Field& f, Description& d) {
  f.Object({"default", "special"});
  d.defaultBlock = f["default"].Choice(kBlockKinds, BlockKindName, "block kind");
  if (d.defaultBlock == BlockKind::Station) f["default"].Fail("the station is one block, given under 'station'");
  if (!f.Has("special")) return;
  std::set<std::pair<int, int>> seen;
  for (const Field& b : f["special"].Items()) {
    b.Object({"block", "kind"});
    const auto cells = b["block"].Items();
    if (cells.size() != 2) b["block"].Fail("expected [column, row]");
    BlockSpec spec;
    spec.column = cells[0].Integer(0, d.grid.columns - 1);
    spec.row = cells[1].Integer(0, d.grid.rows - 1);
    spec.kind = b["kind"].Choice(kBlockKinds, BlockKindName, "block kind");
    if (spec.kind == BlockKind::Station) b["kind"].Fail("the station is one block, given under 'station'");
    if (!seen.insert({spec.column, spec.row}).second)
      b["block"].Fail("block [" + std::to_string(spec.column) + ", " + std::to_string(spec.row) + "] is given twice");
    d.blocks.push_back(spec);
  }
}

void ReadStation(const Field& f, Description& d) {
  f.Object({"block", "gate"});
  const auto cells = f["block"].Items();
  if (cells.size() != 2) f["block"].Fail("expected [column, row]");
  d.station.present = true;
  d.station.column = cells[0].Integer(0, d.grid.columns - 1);
  d.station.row = cells[1].Integer(0, d.grid.rows - 1);
  d.station.gate = f["gate"].Way();
  for (const BlockSpec& b : d.blocks)
    if (b.column == d.station.column && b.row == d.station.row)
      f["block"].Fail("the station's block is also given under blocks.special");
}

void ReadObstacles(const Field& f, Description& d) {
  for (const Field& o : f.Items()) {
    o.Object({"kind", "at", "along"});
    ObstacleSpec spec;
    spec.kind = o["kind"].Choice({ObstacleKind::Barrier, ObstacleKind::SwingBarrier, ObstacleKind::Blocks,
                                  ObstacleKind::Cones, ObstacleKind::Crates},
                                 ObstacleKindName, "obstacle kind");
    spec.at = o["at"].Place();
    if (o.Has("along")) {
      const std::string axis = o["along"].Text();
      if (axis != "x" && axis != "z") o["along"].Fail("expected \"x\" or \"z\", got '" + axis + "'");
      spec.alongX = axis == "x";
    }
    d.obstacles.push_back(spec);
  }
}

void ReadPickups(const Field& f, Description& d) {
  for (const Field& p : f.Items()) {
    p.Object({"kind", "at", "from", "to", "count"});
    PickupSpec spec;
    const std::string kind = p["kind"].Text();
    if (kind != "coin" && kind != "shield") p["kind"].Fail("unknown pickup kind '" + kind + "' (one of coin, shield)");
    spec.shield = kind == "shield";
    if (p.Has("at")) {
      if (p.Has("from") || p.Has("to")) p.Fail("give either 'at' or 'from' and 'to'");
      spec.from = spec.to = p["at"].Place();
    } else {
      spec.from = p["from"].Place();
      spec.to = p["to"].Place();
      spec.count = p["count"].Integer(1, 100);
    }
    d.pickups.push_back(spec);
  }
}

void ReadCatalogue(const Field& f, Description& d) {
  const auto cars = f.Items();
  if (cars.size() != 5) f.Fail("the catalogue holds 5 cars, got " + std::to_string(cars.size()));
  for (const Field& c : cars) {
    c.Object({"name", "speed", "hp", "price", "purchase", "state"});
    CatalogueCar car;
    car.name = c["name"].Text();
    if (car.name.empty()) c["name"].Fail("empty name");
    car.speed = c["speed"].Number(0, CarData::MAX_SPEED);
    car.hp = c["hp"].Number(1, CarData::MAX_HP);
    car.purchase = c["purchase"].Choice({CarData::StatePurchaseCar::Free, CarData::StatePurchaseCar::PurchaseCoin,
                                         CarData::StatePurchaseCar::PurchaseVideo},
                                        PurchaseName, "purchase kind");
    if (c.Has("price")) car.price = c["price"].Integer(0, 1000000);
    if (car.purchase == CarData::StatePurchaseCar::PurchaseCoin && car.price <= 0)
      c.Fail("a car bought with coins needs a price");
    if (c.Has("state")) car.state = c["state"].Integer(-1, 1);
    d.catalogue.push_back(car);
  }
}

void ReadTemplates(const Field& f, Templates& t) {
  f.Object({});
  for (const Field& entry : f.Entries()) {
    const std::string& key = entry.key();
    const auto& known = TemplateFields();
    if (std::find(known.begin(), known.end(), key) == known.end()) f.Fail("unknown template field '" + key + "'");
    const std::string n = entry.Text();
    if (n.empty() || n.find('/') != std::string::npos || n.find("..") != std::string::npos)
      entry.Fail("'" + n + "' is not a plain template name");
    t[key] = n;
  }
}

void ReadLevels(const Field& f, Description& d) {
  const auto levels = f.Items();
  if (levels.empty()) f.Fail("no level");
  for (const Field& l : levels) {
    l.Object({"name", "time", "start", "safe", "zones"});
    LevelSpec level;
    level.name = l["name"].Text();
    level.time = l["time"].Number(1, 3600);
    level.start = ReadPose(l["start"]);
    level.safe = l.Has("safe") ? ReadPose(l["safe"]) : level.start;
    const auto zones = l["zones"].Items();
    if (zones.empty()) l["zones"].Fail("a level needs at least one zone");
    for (const Field& z : zones) {
      z.Object({"kind", "house", "at", "facing", "along", "across", "title", "text", "coin"});
      ZoneSpec zone;
      if (z.Has("kind"))
        zone.mode = z["kind"].Choice({QUESTMODE::roadrace, QUESTMODE::getcake, QUESTMODE::servecake, QUESTMODE::getperson,
                                      QUESTMODE::serveperson, QUESTMODE::getcar, QUESTMODE::servecar},
                                     QuestModeName, "zone kind");
      if (AtHouse(zone.mode)) {
        if (z.Has("at") || z.Has("facing")) z.Fail("a zone at a house takes its place from the house: drop 'at' and 'facing'");
        const Field h = z["house"];
        const auto parts = h.Items();
        if (parts.size() != 3) h.Fail("expected [column, row, house number]");
        zone.house = {parts[0].Integer(0, 19), parts[1].Integer(0, 19), parts[2].Integer(0, CityLayout::kHousesPerBlock - 1)};
      } else {
        if (z.Has("house")) z["house"].Fail("only cake and passenger errands stop at a house");
        zone.pose = {z["at"].Place(), z["facing"].Way()};
      }
      if (z.Has("along")) zone.along = z["along"].Number(2, 100);
      if (z.Has("across")) zone.across = z["across"].Number(2, 100);
      zone.title = z["title"].Text();
      if (z.Has("text")) zone.text = z["text"].Text();
      if (z.Has("coin")) zone.coin = z["coin"].Integer(0, 10000);
      level.zones.push_back(zone);
    }
    d.levels.push_back(level);
  }
}

void ReadTraffic(const Field& f, Description& d) {
  for (const Field& l : f.Items()) {
    l.Object({"around", "speed", "id", "cars"});
    TrafficLoopSpec loop;
    const auto corners = l["around"].Items();
    if (corners.size() != 2) l["around"].Fail("expected [[column, row], [column, row]], the blocks at two corners");
    int cr[4];
    for (int k = 0; k < 2; ++k) {
      const auto pair = corners[static_cast<std::size_t>(k)].Items();
      if (pair.size() != 2) corners[static_cast<std::size_t>(k)].Fail("expected [column, row]");
      cr[2 * k] = pair[0].Integer(0, d.grid.columns - 1);
      cr[2 * k + 1] = pair[1].Integer(0, d.grid.rows - 1);
    }
    loop.c0 = std::min(cr[0], cr[2]);
    loop.c1 = std::max(cr[0], cr[2]);
    loop.r0 = std::min(cr[1], cr[3]);
    loop.r1 = std::max(cr[1], cr[3]);
    if (l.Has("speed")) loop.speed = l["speed"].Number(1, 30);
    loop.id = l["id"].Integer(0, 1000);
    const auto cars = l["cars"].Items();
    if (cars.empty()) l["cars"].Fail("a loop needs at least one car");
    for (const Field& c : cars) {
      c.Object({"look", "at", "delay"});
      TrafficCarSpec car;
      if (c.Has("look")) {
        car.look = c["look"].Text();
        if (car.look.empty() || car.look.find('/') != std::string::npos || car.look.find("..") != std::string::npos)
          c["look"].Fail("'" + car.look + "' is not a plain template name");
      }
      car.at = c["at"].Number(0, 10000);
      if (c.Has("delay")) car.delay = c["delay"].Integer(0, 600);
      loop.cars.push_back(car);
    }
    d.traffic.push_back(loop);
  }
}

void ReadPedestrians(const Field& f, Description& d) {
  for (const Field& r : f.Items()) {
    r.Object({"points", "time_move", "time_rotate"});
    RouteSpec route;
    for (const Field& p : r["points"].Items()) route.points.push_back(p.Place());
    if (route.points.empty()) r["points"].Fail("a route needs its spawn point");
    if (r.Has("time_move")) route.timeMove = r["time_move"].Number(0.5f, 120);
    if (r.Has("time_rotate")) route.timeRotate = r["time_rotate"].Number(0, 10);
    d.pedestrians.push_back(route);
  }
}

// The first run of digits in a name, or -1.
int NumberIn(const std::string& name) {
  const auto first = std::find_if(name.begin(), name.end(), [](unsigned char c) { return std::isdigit(c); });
  if (first == name.end()) return -1;
  const auto last = std::find_if(first, name.end(), [](unsigned char c) { return !std::isdigit(c); });
  const std::string digits(first, last);
  return digits.size() > 6 ? -1 : std::stoi(digits);
}

bool Inside(const Rect& r, const engine::Vector3& p) { return r.Contains(p.x, p.z); }

std::string Where(const engine::Vector3& p) {
  return "[" + Field::Shortest(p.x) + ", " + Field::Shortest(p.z) + "]";
}

// On a street, and facing along it (anything goes on a crossing).
void CheckOnStreet(const std::string& path, const Pose& pose, const StreetGraph& graph) {
  int edge = -1;
  const float off = graph.DistanceToStreet(pose.at, &edge);
  if (off > graph.Road_Width / 2)
    throw DescriptionError(path + ": " + Where(pose.at) + " is not on a street (" + Field::Shortest(off) +
                           " m from the nearest centre line, the road is " + Field::Shortest(graph.Road_Width) +
                           " m wide)");
  const int node = graph.NearestNode(pose.at);
  const engine::Vector3 n = graph.Nodes[node];
  if (std::abs(n.x - pose.at.x) <= graph.Road_Width / 2 && std::abs(n.z - pose.at.z) <= graph.Road_Width / 2) return;
  const engine::Vector3 a = graph.Nodes[graph.Edges[edge].a], b = graph.Nodes[graph.Edges[edge].b];
  const bool streetAlongX = std::abs(b.x - a.x) > std::abs(b.z - a.z);
  const bool facingAlongX = pose.facing == Facing::PlusX || pose.facing == Facing::MinusX;
  if (streetAlongX != facingAlongX)
    throw DescriptionError(path + ": facing " + FacingName(pose.facing) + " at " + Where(pose.at) +
                           " points across a street that runs along " + (streetAlongX ? "x" : "z"));
}

// How far right of its street's centre line a pose stands, looking its way.
float RightOfCentre(const CityLayout& layout, const Pose& pose) {
  const engine::Vector3 ahead = FacingVector(pose.facing);
  const bool alongX = ahead.x != 0;
  float best = 1e9f;
  for (int i = 0; i < (alongX ? layout.streetsAlongX() : layout.streetsAlongZ()); ++i) {
    const float off = alongX ? pose.at.z - layout.StreetZ(i) : pose.at.x - layout.StreetX(i);
    if (std::abs(off) < std::abs(best)) best = off;
  }
  // Right of +z is +x, right of +x is -z.
  return alongX ? -best * ahead.x : best * ahead.z;
}

// On a block's pavement rim or on a zebra crossing.
bool Walkable(const Description& d, const CityLayout& layout, const engine::Vector3& p) {
  const float e = 0.05f;
  for (int r = 0; r < d.grid.rows; ++r)
    for (int c = 0; c < d.grid.columns; ++c) {
      const Rect kerb = layout.Block(c, r);
      const Rect lot{kerb.x0 + d.grid.pavement, kerb.z0 + d.grid.pavement, kerb.x1 - d.grid.pavement,
                     kerb.z1 - d.grid.pavement};
      if (Rect{kerb.x0 - e, kerb.z0 - e, kerb.x1 + e, kerb.z1 + e}.Contains(p.x, p.z) &&
          !Rect{lot.x0 + e, lot.z0 + e, lot.x1 - e, lot.z1 - e}.Contains(p.x, p.z))
        return true;
    }
  // A zebra runs across the road from road / 2 + 0.4 to road / 2 + 3.4 from a crossing.
  const float half = d.grid.road / 2, from = half + 0.4f - e, to = half + 3.4f + e;
  for (int i = 0; i < layout.streetsAlongZ(); ++i)
    for (int j = 0; j < layout.streetsAlongX(); ++j) {
      const float sx = p.x - layout.StreetX(i), sz = p.z - layout.StreetZ(j);
      const float dx = std::abs(sx), dz = std::abs(sz);
      // Only on the arms that lead to a neighbouring crossing.
      const int ni = i + (sx < 0 ? -1 : 1), nj = j + (sz < 0 ? -1 : 1);
      const bool armZ = nj >= 0 && nj < layout.streetsAlongX(), armX = ni >= 0 && ni < layout.streetsAlongZ();
      if ((armZ && dx <= half + e && dz >= from && dz <= to) || (armX && dz <= half + e && dx >= from && dx <= to))
        return true;
    }
  return false;
}

void CheckTraffic(const Description& d, const CityLayout& layout) {
  for (std::size_t i = 0; i < d.traffic.size(); ++i) {
    const TrafficLoopSpec& loop = d.traffic[i];
    const std::string path = "traffic[" + std::to_string(i) + "]";
    const engine::Path lane(layout.LaneLoop(loop.c0, loop.r0, loop.c1, loop.r1), true);
    for (std::size_t k = 0; k < loop.cars.size(); ++k) {
      const TrafficCarSpec& car = loop.cars[k];
      const std::string cpath = path + ".cars[" + std::to_string(k) + "]";
      if (car.at >= lane.length())
        throw DescriptionError(cpath + ".at: " + Field::Shortest(car.at) + " m is beyond the loop's " +
                               Field::Shortest(lane.length()) + " m");
      for (std::size_t m = 0; m < k; ++m) {
        const float gap = std::abs(car.at - loop.cars[m].at);
        if (std::min(gap, lane.length() - gap) < 10)
          throw DescriptionError(cpath + ".at: starts within 10 m of cars[" + std::to_string(m) + "] on the same loop");
      }
      // The player's car must not start in a traffic car.
      const engine::Vector3 p = lane.PointAt(car.at);
      for (std::size_t l = 0; l < d.levels.size(); ++l)
        for (auto [pose, label] : {std::pair{&d.levels[l].start, ".start"}, std::pair{&d.levels[l].safe, ".safe"}})
          if (glm::distance(p, pose->at) < 15)
            throw DescriptionError(cpath + ".at: starts at " + Where(p) + ", within 15 m of levels[" + std::to_string(l) +
                                   "]" + label + " " + Where(pose->at));
    }
  }
  for (std::size_t i = 0; i < d.pedestrians.size(); ++i) {
    const RouteSpec& route = d.pedestrians[i];
    const std::string path = "pedestrians[" + std::to_string(i) + "].points";
    for (std::size_t k = 0; k < route.points.size(); ++k) {
      const engine::Vector3 p = route.points[k];
      if (!Walkable(d, layout, p))
        throw DescriptionError(path + "[" + std::to_string(k) + "]: " + Where(p) + " is neither on a pavement nor on a zebra crossing");
      if (k == 0) continue;
      const engine::Vector3 a = route.points[k - 1];
      if (std::abs(a.x - p.x) > 0.01f && std::abs(a.z - p.z) > 0.01f)
        throw DescriptionError(path + "[" + std::to_string(k) + "]: the leg from " + Where(a) + " runs neither along x nor along z");
      const float length = glm::distance(a, p);
      for (float t = 0.5f; t < length; t += 0.5f)
        if (!Walkable(d, layout, a + (p - a) * (t / length)))
          throw DescriptionError(path + "[" + std::to_string(k) + "]: the leg from " + Where(a) + " leaves the pavement at " +
                                 Where(a + (p - a) * (t / length)) + " (cross the road on a zebra)");
    }
  }
}

float DistanceToLeg(const engine::Vector3& p, const engine::Vector3& a, const engine::Vector3& b) {
  const engine::Vector3 ab{b.x - a.x, 0, b.z - a.z}, ap{p.x - a.x, 0, p.z - a.z};
  const float len2 = glm::dot(ab, ab);
  const float t = len2 > 0 ? std::clamp(glm::dot(ap, ab) / len2, 0.0f, 1.0f) : 0.0f;
  const engine::Vector3 d = ap - ab * t;
  return std::hypot(d.x, d.z);
}

// A broken car left on the pavement: the whole car on it, clear of the walkers' routes,
// the obstacles and the houses' contact points.
void CheckParkingPlace(const Description& d, const CityLayout& layout, const StreetGraph& graph,
                       const std::string& zpath, const engine::Vector3& at) {
  const std::string where = zpath + " broken car: " + Where(at);
  const float fromCentre = graph.DistanceToStreet(at);
  if (std::abs(fromCentre - (d.grid.road / 2 + d.grid.pavement / 2)) > 0.5f)
    throw DescriptionError(where + " is not on the pavement beside the zone");
  constexpr float kClear = 3;  // half a car's length and a walker's room
  for (std::size_t i = 0; i < d.pedestrians.size(); ++i) {
    const auto& points = d.pedestrians[i].points;
    for (std::size_t k = 0; k < points.size(); ++k)
      if (DistanceToLeg(at, points[k], points[k + 1 < points.size() ? k + 1 : k]) < kClear)
        throw DescriptionError(where + " is on the route of pedestrians[" + std::to_string(i) + "]");
  }
  for (std::size_t i = 0; i < d.obstacles.size(); ++i)
    if (glm::distance(engine::Vector3(at.x, 0, at.z), d.obstacles[i].at) < kClear + 1.5f)
      throw DescriptionError(where + " is on obstacles[" + std::to_string(i) + "]");
  for (int c = 0; c < d.grid.columns; ++c)
    for (int r = 0; r < d.grid.rows; ++r) {
      if (d.KindOf(c, r) != BlockKind::Houses) continue;
      for (int k = 0; k < CityLayout::kHousesPerBlock; ++k) {
        const engine::Vector3 contact = layout.House(c, r, k).contact;
        if (std::hypot(contact.x - at.x, contact.z - at.z) < kClear)
          throw DescriptionError(where + " is in front of house [" + std::to_string(c) + ", " + std::to_string(r) +
                                 ", " + std::to_string(k) + "]'s door");
      }
    }
}

void CheckPlaces(Description& d) {
  const CityLayout layout(d.grid);
  StreetGraph graph;
  layout.FillGraph(graph);
  const Rect ground = layout.Ground();
  auto inside = [&](const std::string& path, const engine::Vector3& p) {
    if (!Inside(ground, p))
      throw DescriptionError(path + ": " + Where(p) + " is outside the city (x and z from " +
                             Where({ground.x0, 0, ground.z0}) + " to " + Where({ground.x1, 0, ground.z1}) + ")");
  };

  for (std::size_t i = 0; i < d.obstacles.size(); ++i) {
    const std::string path = "obstacles[" + std::to_string(i) + "]";
    inside(path + ".at", d.obstacles[i].at);
    // Obstacles stand beside the road, never in a lane.
    if (graph.DistanceToStreet(d.obstacles[i].at) < graph.Road_Width / 2 + 1.5f)
      throw DescriptionError(path + ".at: " + Where(d.obstacles[i].at) + " is on a street; obstacles stand beside it");
  }
  for (std::size_t i = 0; i < d.pickups.size(); ++i) {
    const std::string path = "pickups[" + std::to_string(i) + "]";
    inside(path, d.pickups[i].from);
    inside(path, d.pickups[i].to);
  }
  inside("revive.at", d.revive.at);
  CheckOnStreet("revive", d.revive, graph);

  for (std::size_t i = 0; i < d.levels.size(); ++i) {
    const LevelSpec& level = d.levels[i];
    const std::string path = "levels[" + std::to_string(i) + "]";
    const int number = NumberIn(level.name);
    if (number != static_cast<int>(i) + 1)
      throw DescriptionError(path + ".name: '" + level.name + "' must hold its level number " + std::to_string(i + 1));
    inside(path + ".start.at", level.start.at);
    CheckOnStreet(path + ".start", level.start, graph);
    inside(path + ".safe.at", level.safe.at);
    CheckOnStreet(path + ".safe", level.safe, graph);
    float distance = 0;
    engine::Vector3 from = level.start.at;
    int cakes = 0, passengers = 0, brokenCars = 0;  // picked up and not yet delivered
    for (std::size_t k = 0; k < level.zones.size(); ++k) {
      ZoneSpec& z = d.levels[i].zones[k];
      const std::string zpath = path + ".zones[" + std::to_string(k) + "]";
      if (AtHouse(z.mode)) {
        const HouseRef& h = z.house;
        if (h.column >= d.grid.columns || h.row >= d.grid.rows)
          throw DescriptionError(zpath + ".house: block [" + std::to_string(h.column) + ", " + std::to_string(h.row) +
                                 "] is outside the grid");
        if (d.KindOf(h.column, h.row) != BlockKind::Houses)
          throw DescriptionError(zpath + ".house: block [" + std::to_string(h.column) + ", " + std::to_string(h.row) +
                                 "] is " + BlockKindName(d.KindOf(h.column, h.row)) + ", not houses");
        z.pose = layout.House(h.column, h.row, h.index).zone;
      }
      inside(zpath + ".at", z.pose.at);
      CheckOnStreet(zpath, z.pose, graph);
      if (Towing(z.mode)) {
        const float lateral = RightOfCentre(layout, z.pose);
        if (std::abs(lateral - d.grid.road / 4) > 1)
          throw DescriptionError(zpath + ": a towing zone stands in the right-hand lane, " +
                                 Field::Shortest(d.grid.road / 4) + " m right of the centre line; " + Where(z.pose.at) +
                                 " is " + Field::Shortest(lateral) + " m right of it");
        // The broken car waits by the kerb just ahead of the zone, facing its way; it is
        // left up on the pavement there, so that the lane stays free for the drive on.
        const engine::Vector3 ahead = FacingVector(z.pose.facing);
        const engine::Vector3 right{ahead.z, 0, -ahead.x};
        const engine::Vector3 front = z.pose.at + ahead * (z.along / 2 + 3);
        inside(zpath + " broken car", front);
        if (z.mode == QUESTMODE::getcar) {
          z.brokenCar = {front + right * (d.grid.road / 4 - 1.2f), z.pose.facing};
          CheckOnStreet(zpath + " broken car", z.brokenCar, graph);
        } else {
          z.brokenCar = {front + right * (d.grid.road / 4 + d.grid.pavement / 2), z.pose.facing};
          // Up on the kerb beside a block; the ring road's outer side is bare ground.
          for (int c = 0; c < d.grid.columns; ++c)
            for (int r = 0; r < d.grid.rows; ++r)
              if (layout.Block(c, r).Contains(z.brokenCar.at.x, z.brokenCar.at.z)) z.brokenCar.at.y = kKerbHeight;
          CheckParkingPlace(d, layout, graph, zpath, z.brokenCar.at);
        }
      }
      auto deliver = [&](int& pending, const char* what) {
        if (pending == 0) throw DescriptionError(zpath + ".kind: " + QuestModeName(z.mode) + " with no " + what + " picked up before it");
        --pending;
      };
      switch (z.mode) {
        case QUESTMODE::getcake: ++cakes; break;
        case QUESTMODE::getperson: ++passengers; break;
        case QUESTMODE::getcar: ++brokenCars; break;
        case QUESTMODE::servecake: deliver(cakes, "cake"); break;
        case QUESTMODE::serveperson: deliver(passengers, "passenger"); break;
        case QUESTMODE::servecar: deliver(brokenCars, "broken car"); break;
        default: break;
      }
      const bool alongX = z.pose.facing == Facing::PlusX || z.pose.facing == Facing::MinusX;
      const float hx = (alongX ? z.along : z.across) / 2, hz = (alongX ? z.across : z.along) / 2;
      for (const engine::Vector3 corner : {z.pose.at + engine::Vector3(-hx, 0, -hz), z.pose.at + engine::Vector3(hx, 0, hz)})
        inside(zpath + " rectangle", corner);
      distance += graph.DrivingDistance(from, z.pose.at);
      from = z.pose.at;
    }
    // A new player drives at the slowest cap, 9 m/s, and holds a second in each zone.
    const float needed = distance / 9 + 2.0f * static_cast<float>(level.zones.size());
    if (level.time < needed)
      throw DescriptionError(path + ".time: " + Field::Shortest(level.time) + " s is too short: the shortest drive is " +
                             Field::Shortest(std::round(distance)) + " m, which takes at least " +
                             Field::Shortest(std::ceil(needed)) + " s at 9 m/s");
  }
  CheckTraffic(d, layout);
}

}  // namespace

Description ReadDescription(const Json& json) {
  const Field root(json, "");
  root.Object({"name", "seed", "grid", "look", "blocks", "station", "obstacles", "pickups", "car", "camera", "minimap",
               "catalogue", "templates", "revive", "levels", "traffic", "pedestrians"});
  Description d;
  if (root.Has("name")) d.name = root["name"].Text();
  if (root.Has("seed")) d.seed = static_cast<unsigned>(root["seed"].Integer(0, 1 << 30));
  ReadGrid(root["grid"], d.grid);
  if (root.Has("look")) ReadLook(root["look"], d.look);
  ReadBlocks(root["blocks"], d);
  if (root.Has("station")) ReadStation(root["station"], d);
  if (root.Has("obstacles")) ReadObstacles(root["obstacles"], d);
  if (root.Has("pickups")) ReadPickups(root["pickups"], d);
  if (root.Has("car")) {
    const Field car = root["car"];
    car.Object({"paint", "speed"});
    if (car.Has("paint")) d.car.paint = car["paint"].Colour();
    if (car.Has("speed")) d.car.speed = car["speed"].Number(1, 100);
  }
  if (root.Has("camera")) {
    const Field cam = root["camera"];
    cam.Object({"distance", "height", "follow_speed"});
    d.camera.distance = cam["distance"].Number(0, 100);
    d.camera.height = cam["height"].Number(0, 100);
    if (cam.Has("follow_speed")) d.camera.followSpeed = cam["follow_speed"].Number(0.1f, 1000);
  }
  if (root.Has("minimap")) {
    const Field map = root["minimap"];
    map.Object({"radius", "altitude"});
    d.minimap.radius = map["radius"].Number(5, 1000);
    if (map.Has("altitude")) d.minimap.altitude = map["altitude"].Number(5, 1000);
  }
  ReadCatalogue(root["catalogue"], d);
  if (root.Has("templates")) ReadTemplates(root["templates"], d.templates);
  d.revive = ReadPose(root["revive"]);
  ReadLevels(root["levels"], d);
  if (root.Has("traffic")) ReadTraffic(root["traffic"], d);
  if (root.Has("pedestrians")) ReadPedestrians(root["pedestrians"], d);
  CheckPlaces(d);
  return d;
}

Description LoadDescription(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) throw DescriptionError(file.string() + ": cannot open the file");
  Json json;
  try {
    json = engine::ReadJson(in);
  } catch (const engine::JsonReadError& e) {
    throw DescriptionError(file.string() + ": " + e.what());
  }
  try {
    return ReadDescription(json);
  } catch (const DescriptionError& e) {
    throw DescriptionError(file.string() + ": " + e.what());
  }
}

}  // namespace city_build
