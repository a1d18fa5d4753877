// Reading a description: its JSON into the records, each value checked for its shape and
// range, a fault naming the field.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <set>
#include <utility>

#include "engine/core/json_read.h"
#include "game/city/street_geometry.h"
#include "tools/city-build/city_layout.h"
#include "tools/city-build/description_steps.h"

namespace city_build {

using engine::Json;

namespace {

// One value of the description and where it is, for messages.
class Field {
 public:
  // Keeps a reference to the JSON value, not a copy, so the parsed document must outlive the Field
  // and every child Field made from it. The path is owned, which lets children be passed about
  // after their parent Field is gone.
  Field(const Json& j, std::string path, std::string key = {}) : j_(j), path_(std::move(path)), key_(std::move(key)) {}

  // Does not return, so functions with a result, such as Way and Choice, can end on it without a
  // return statement. The root has an empty path and is reported as "description".
  [[noreturn]] void Fail(const std::string& what) const {
    throw DescriptionError((path_.empty() ? std::string("description") : path_) + ": " + what);
  }
  const std::string& path() const { return path_; }

  // An object whose members are all among `known` (any members when `known` is empty).
  const Field& Object(std::initializer_list<const char*> known) const {
    // An unknown key is refused because the optional readers ask Has first: a misspelt optional
    // field would otherwise be skipped silently and its default kept.
    if (!j_.is_object()) Fail("expected an object, got " + engine::JsonTypeName(j_));
    if (known.size() == 0) return *this;
    for (auto& [key, value] : j_.items())
      if (std::none_of(known.begin(), known.end(), [&](const char* k) { return key == k; }))
        Fail("unknown field '" + key + "'");
    return *this;
  }
  // False for a value that is not an object, so indexing such a value reports a missing field
  // instead of reaching at().
  bool Has(const char* key) const { return j_.is_object() && j_.contains(key); }
  Field operator[](const char* key) const {
    if (!Has(key)) Fail("missing field '" + std::string(key) + "'");
    return Field(j_.at(key), Child(key));
  }
  // The members of an object, each named by its key.
  std::vector<Field> Entries() const {
    std::vector<Field> out;
    // The key is also handed over as the third argument, since it is data here; Fields made by
    // operator[] or Items carry an empty key. There is no type check in this method, so the caller
    // runs Object first.
    for (auto& [key, value] : j_.items()) out.emplace_back(value, Child(key.c_str()), key);
    return out;
  }
  const std::string& key() const { return key_; }
  std::vector<Field> Items() const {
    if (!j_.is_array()) Fail("expected an array, got " + engine::JsonTypeName(j_));
    std::vector<Field> out;
    // The index goes into the path, so nested reads build up names such as levels[0].zones[2].at
    // in a message.
    for (std::size_t i = 0; i < j_.size(); ++i) out.emplace_back(j_[i], path_ + "[" + std::to_string(i) + "]");
    return out;
  }

  float Number() const {
    if (!j_.is_number()) Fail("expected a number, got " + engine::JsonTypeName(j_));
    // The finite check comes after narrowing to float, because a number that is fine as a double,
    // such as 1e300, is too large for one.
    const float v = j_.get<float>();
    if (!std::isfinite(v)) Fail("not a finite number");
    return v;
  }
  float Number(float min, float max) const {
    const float v = Number();
    // Both bounds are inclusive.
    if (v < min || v > max)
      Fail(streets::Shortest(v) + " is outside " + streets::Shortest(min) + " to " + streets::Shortest(max));
    return v;
  }
  int Integer(int min, int max) const {
    if (!j_.is_number_integer()) Fail("expected an integer, got " + engine::JsonTypeName(j_));
    // Read wide and compared before the cast, so a value like 5000000000 fails the range check
    // instead of being cut down to some int that might pass it.
    const long long v = j_.get<long long>();
    if (v < min || v > max)
      Fail(std::to_string(v) + " is outside " + std::to_string(min) + " to " + std::to_string(max));
    return static_cast<int>(v);
  }
  std::string Text() const {
    if (!j_.is_string()) Fail("expected a string, got " + engine::JsonTypeName(j_));
    return j_.get<std::string>();
  }
  engine::Color Colour() const {
    engine::Color c;
    // The colour codec reports a bad value with its own exception, which knows nothing of the path
    // here; it is caught and raised again through Fail so that the message names the field.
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
    // The second number of the pair goes into z, and y is set to 0: [12, 30] becomes (12, 0, 30).
    return {j_[0].get<float>(), 0, j_[1].get<float>()};
  }
  engine::Vector3 Angles() const {
    if (!j_.is_array() || j_.size() != 3 ||
        !std::all_of(j_.begin(), j_.end(), [](const Json& v) { return v.is_number(); }))
      Fail("expected [x, y, z] in degrees, got " + j_.dump());
    return {j_[0].get<float>(), j_[1].get<float>(), j_[2].get<float>()};
  }
  Facing Way() const {
    const std::string s = Text();
    // The text is compared with what FacingName gives for each direction, so the accepted
    // spellings follow that function; the list in the message below is written by hand and must be
    // kept in step.
    for (Facing f : {Facing::PlusX, Facing::MinusX, Facing::PlusZ, Facing::MinusZ})
      if (s == FacingName(f)) return f;
    Fail("unknown facing '" + s + "' (one of +x, -x, +z, -z)");
  }
  // A name among `names`, as its index.
  template <class E> E Choice(std::initializer_list<E> values, const char* (*name)(E), const char* what) const {
    // The caller gives both the allowed values and the function that names them. Matching and the
    // message use the same pair, so a value left out of the list is neither accepted nor offered.
    const std::string s = Text();
    for (E v : values)
      if (s == name(v)) return v;
    std::string all;
    for (E v : values) all += (all.empty() ? "" : ", ") + std::string(name(v));
    Fail("unknown " + std::string(what) + " '" + s + "' (one of " + all + ")");
  }

 private:
  // Members of the root get no leading dot: "grid" at the top, then "grid.road" below it.
  std::string Child(const char* key) const { return path_.empty() ? key : path_ + "." + key; }
  const Json& j_;
  std::string path_;
  std::string key_;
};

// Gives the spellings that ReadCatalogue accepts for "purchase", through Choice; changing one
// changes the description format.
const char* PurchaseName(CarData::StatePurchaseCar p) {
  switch (p) {
    case CarData::StatePurchaseCar::Free: return "Free";
    case CarData::StatePurchaseCar::PurchaseCoin: return "PurchaseCoin";
    case CarData::StatePurchaseCar::PurchaseVideo: return "PurchaseVideo";
  }
  return "?";
}

// Both members are required. Braced initialisers are evaluated left to right, so a fault in "at"
// is reported before one in "facing".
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
  // Read after the pavement because its lower bound depends on it: with a pavement of 3 the block
  // must be at least 2 * 3 + 10 = 16. The widest pavement, 10, gives 30, so the lower bound stays
  // below 200.
  g.block = f["block"].Number(2 * g.pavement + 10, 200);
  if (f.Has("margin")) g.margin = f["margin"].Number(0, 200);
}

void ReadLook(const Field& f, CityLook& l) {
  f.Object({"sky", "ambient", "fog", "sun", "grass", "asphalt", "pavement", "marking", "color02", "color03", "walls"});
  // Each member of the look is optional, and one that is absent leaves the value already in
  // CityLook.
  if (f.Has("sky")) l.sky = f["sky"].Colour();
  if (f.Has("ambient")) l.ambient = f["ambient"].Colour();
  if (f.Has("fog")) {
    const Field fog = f["fog"];
    fog.Object({"color", "start", "end"});
    // Once fog is given, its colour, start and end are all required.
    l.fogColor = fog["color"].Colour();
    l.fogStart = fog["start"].Number(0, 10000);
    // The start just read is the lower bound, so the end cannot come before it: a start of 50
    // refuses an end of 40 but accepts 50.
    l.fogEnd = fog["end"].Number(l.fogStart, 10000);
  }
  if (f.Has("sun")) {
    const Field sun = f["sun"];
    sun.Object({"angles", "color", "intensity"});
    // The angles are required whenever a sun is given; colour and intensity may be left out.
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
    // The given colours replace the ones already in the list; without the clear they would be
    // appended to them.
    l.walls.clear();
    if (f["walls"].Items().empty()) f["walls"].Fail("give at least one colour");
    // The Field from f["walls"] is a temporary, but the items refer to the JSON itself and own
    // their paths, so they stay valid through the loop.
    for (const Field& c : f["walls"].Items()) l.walls.push_back(c.Colour());
  }
}

// Station is in the list although both uses refuse it afterwards: that way the user is told to
// write it under 'station', not that the kind is unknown.
constexpr std::initializer_list<BlockKind> kBlockKinds = {BlockKind::Towers, BlockKind::Houses, BlockKind::Park,
                                                          BlockKind::Station};

// Needs d.grid filled in, since the cells are checked against its columns and rows.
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
    // Cells count from 0, so a grid of 4 columns accepts 0 to 3.
    spec.column = cells[0].Integer(0, d.grid.columns - 1);
    spec.row = cells[1].Integer(0, d.grid.rows - 1);
    spec.kind = b["kind"].Choice(kBlockKinds, BlockKindName, "block kind");
    if (spec.kind == BlockKind::Station) b["kind"].Fail("the station is one block, given under 'station'");
    // The insert reports false when the pair is already in the set, so each block can be given a
    // special kind once at most.
    if (!seen.insert({spec.column, spec.row}).second)
      b["block"].Fail("block [" + std::to_string(spec.column) + ", " + std::to_string(spec.row) + "] is given twice");
    d.blocks.push_back(spec);
  }
}

// Runs after ReadBlocks, because it compares the station's cell with the special blocks already in
// d.blocks; run earlier, it would find that list empty and miss a clash.
void ReadStation(const Field& f, Description& d) {
  f.Object({"block", "gate"});
  const auto cells = f["block"].Items();
  if (cells.size() != 2) f["block"].Fail("expected [column, row]");
  // Set only here, so a description without a station keeps the default.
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
      // Without "along" the obstacle keeps the default direction of ObstacleSpec.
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
      // A single pickup is a line whose two ends coincide, and the count keeps its default. With
      // "from" and "to" instead, the count is required.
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
  // Exactly five entries are accepted, neither fewer nor more.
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
    // Checked after the price is read. A price of 0 passes the range above, which suits the other
    // purchase kinds, but is refused for a car bought with coins.
    if (car.purchase == CarData::StatePurchaseCar::PurchaseCoin && car.price <= 0)
      c.Fail("a car bought with coins needs a price");
    if (c.Has("state")) car.state = c["state"].Integer(-1, 1);
    d.catalogue.push_back(car);
  }
}

void ReadTemplates(const Field& f, Templates& t) {
  // The empty list lets any member name through here, because the names are checked one by one
  // against TemplateFields below.
  f.Object({});
  for (const Field& entry : f.Entries()) {
    const std::string& key = entry.key();
    const auto& known = TemplateFields();
    if (std::find(known.begin(), known.end(), key) == known.end()) f.Fail("unknown template field '" + key + "'");
    const std::string n = entry.Text();
    // A name is refused if it is empty or holds a slash or "..", so it cannot carry a folder path:
    // "car_red" passes, "cars/red" does not.
    if (n.empty() || n.find('/') != std::string::npos || n.find("..") != std::string::npos)
      entry.Fail("'" + n + "' is not a plain template name");
    t[key] = n;
  }
}

void ReadLevels(const Field& f, Description& d) {
  const auto levels = f.Items();
  if (levels.empty()) f.Fail("no level");
  for (const Field& l : levels) {
    l.Object({"name", "time", "stars", "start", "safe", "zones"});
    LevelSpec level;
    level.name = l["name"].Text();
    level.time = l["time"].Number(1, 3600);
    if (l.Has("stars")) {
      const Field stars = l["stars"];
      stars.Object({"two", "three"});
      // Zero is the lowest time accepted, which leaves a negative starsTwo to mean "not given";
      // ResolveDescription looks for that and fills in default star times from the level's time.
      level.starsTwo = stars["two"].Number(0, 3600);
      level.starsThree = stars["three"].Number(0, 3600);
    }
    level.start = ReadPose(l["start"]);
    // Falls back to the start pose, so the start has to be read first.
    level.safe = l.Has("safe") ? ReadPose(l["safe"]) : level.start;
    const auto zones = l["zones"].Items();
    if (zones.empty()) l["zones"].Fail("a level needs at least one zone");
    for (const Field& z : zones) {
      z.Object({"kind", "house", "at", "facing", "along", "across", "title", "text", "coin"});
      ZoneSpec zone;
      if (z.Has("kind"))
        zone.mode =
            z["kind"].Choice({QUESTMODE::roadrace, QUESTMODE::getcake, QUESTMODE::servecake, QUESTMODE::getperson,
                              QUESTMODE::serveperson, QUESTMODE::getcar, QUESTMODE::servecar},
                             QuestModeName, "zone kind");
      // The mode decides which members are legal. At a house only the house's address is taken,
      // and ResolveDescription sets the pose from the city layout later; elsewhere the pose must
      // be written out and a house is refused.
      if (AtHouse(zone.mode)) {
        if (z.Has("at") || z.Has("facing"))
          z.Fail("a zone at a house takes its place from the house: drop 'at' and 'facing'");
        const Field h = z["house"];
        const auto parts = h.Items();
        if (parts.size() != 3) h.Fail("expected [column, row, house number]");
        zone.house = {parts[0].Integer(0, 19), parts[1].Integer(0, 19),
                      parts[2].Integer(0, CityLayout::kHousesPerBlock - 1)};
      } else {
        if (z.Has("house")) z["house"].Fail("only cake and passenger errands stop at a house");
        zone.pose = {z["at"].Place(), z["facing"].Way()};
      }
      // This length also places the broken car of a towing zone: BrokenCarFront goes half of it
      // plus 3 ahead of the zone's centre, so 8 gives 7.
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
    // Holds column, row of the first corner, then column, row of the second.
    int cr[4];
    for (int k = 0; k < 2; ++k) {
      const auto pair = corners[static_cast<std::size_t>(k)].Items();
      if (pair.size() != 2) corners[static_cast<std::size_t>(k)].Fail("expected [column, row]");
      cr[2 * k] = pair[0].Integer(0, d.grid.columns - 1);
      cr[2 * k + 1] = pair[1].Integer(0, d.grid.rows - 1);
    }
    // The two corners may come in any order and are sorted here per axis: [3, 1] and [0, 2] give
    // columns 0 to 3 and rows 1 to 2, so c0 <= c1 and r0 <= r1 hold afterwards.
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
        // Leaving "look" out keeps the default, but an empty string is refused, as are names with
        // a slash or "..", the same rule as in ReadTemplates.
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
    // The first point is where the pedestrian appears, so an empty list fails, while a single
    // point is enough.
    if (route.points.empty()) r["points"].Fail("a route needs its spawn point");
    if (r.Has("time_move")) route.timeMove = r["time_move"].Number(0.5f, 120);
    if (r.Has("time_rotate")) route.timeRotate = r["time_rotate"].Number(0, 10);
    d.pedestrians.push_back(route);
  }
}

}  // namespace

// Returns a complete Description or throws at the first fault, so no half-read one reaches the
// caller. Members read without a Has check, such as grid, blocks, catalogue, revive and levels,
// are required.
Description ParseDescription(const Json& json) {
  const Field root(json, "");
  root.Object({"name", "seed", "grid", "look", "blocks", "station", "obstacles", "pickups", "car", "camera", "minimap",
               "catalogue", "templates", "revive", "levels", "traffic", "pedestrians", "attribution"});
  Description d;
  if (root.Has("name")) d.name = root["name"].Text();
  // The upper limit, 1 << 30 or 1073741824, fits in an int, and the lower limit of 0 makes the
  // cast to unsigned harmless.
  if (root.Has("seed")) d.seed = static_cast<unsigned>(root["seed"].Integer(0, 1 << 30));
  // Read before blocks, station and traffic, whose columns and rows are checked against this grid.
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
    // A camera, once given, needs both distance and height; only the follow speed may be left out.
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
  if (root.Has("attribution")) {
    const Field a = root["attribution"];
    a.Object({"dev_key", "app_id"});
    d.attribution.devKey = a["dev_key"].Text();
    d.attribution.appId = a["app_id"].Text();
  }
  if (root.Has("templates")) ReadTemplates(root["templates"], d.templates);
  d.revive = ReadPose(root["revive"]);
  ReadLevels(root["levels"], d);
  if (root.Has("traffic")) ReadTraffic(root["traffic"], d);
  if (root.Has("pedestrians")) ReadPedestrians(root["pedestrians"], d);
  // Poses of zones at houses, broken cars, drive lengths and default star times are not set yet;
  // ResolveDescription works them out from this result.
  return d;
}

}  // namespace city_build
