/*
 * Makes a larger city by laying out tiles x tiles copies of a description's grid, with the
 * original in the middle. Scenery is repeated in every copy, while traffic cars and pedestrians
 * are taken copy by copy, the middle first, until the requested numbers are reached. Block indices
 * count from the enlarged grid's corner but metre positions from its centre, so each copy carries
 * a separate offset for each. The station and the levels' houses stay with the middle copy.
 * Impossible requests throw std::invalid_argument.
 */
#include "tools/city-build/scaled_city.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace city_build {

namespace {

using engine::Json;

// One copy of the city: how far its blocks and its metres are moved.
struct Tile {
  // The middle copy has zero metres of offset but not zero blocks: with 3 tiles of 8 columns its
  // blocks move by 8.
  int columns = 0, rows = 0;
  double x = 0, z = 0;
};

Json MovedPlace(const Json& place, const Tile& t) {
  return Json::array({place.at(0).get<double>() + t.x, place.at(1).get<double>() + t.z});
}
Json MovedBlock(const Json& block, const Tile& t) {
  Json moved = block;
  moved.at(0) = block.at(0).get<int>() + t.columns;
  moved.at(1) = block.at(1).get<int>() + t.rows;
  return moved;
}

}  // namespace

Json ScaledCity(const Json& description, const CityScale& scale) {
  // Only an odd number has a middle copy, which keeps the original's metre positions valid.
  if (scale.tiles < 1 || scale.tiles % 2 == 0)
    throw std::invalid_argument("a scaled city needs an odd number of tiles, not " + std::to_string(scale.tiles));
  const Json& grid = description.at("grid");
  const int columns = grid.at("columns").get<int>(), rows = grid.at("rows").get<int>();
  const double pitch = grid.at("block").get<double>() + grid.at("road").get<double>();
  const int half = scale.tiles / 2;

  // The middle copy first: the crowd is kept from the front of this list.
  std::vector<Tile> tiles{{columns * half, rows * half, 0, 0}};
  // With 3 tiles, `half` is 1 and tx runs from -1 to 1. For 8 columns at a pitch of 50, tx = 1
  // gives 16 columns and 400 metres. The middle is skipped because it is already in the list.
  for (int tz = -half; tz <= half; ++tz)
    for (int tx = -half; tx <= half; ++tx)
      if (tx != 0 || tz != 0)
        tiles.push_back({columns * (tx + half), rows * (tz + half), columns * pitch * tx, rows * pitch * tz});
  const Tile& middle = tiles.front();

  // Starts from a full copy, so keys not rewritten below carry over unchanged; the repeated lists
  // are emptied and filled again from the original.
  Json out = description;
  out["grid"]["columns"] = columns * scale.tiles;
  out["grid"]["rows"] = rows * scale.tiles;
  out["station"]["block"] = MovedBlock(description.at("station").at("block"), middle);
  Json& special = out["blocks"]["special"] = Json::array();
  Json& obstacles = out["obstacles"] = Json::array();
  Json& pickups = out["pickups"] = Json::array();
  Json& traffic = out["traffic"] = Json::array();
  Json& pedestrians = out["pedestrians"] = Json::array();
  int cars = 0, walkers = 0, loopId = 0;
  for (const Tile& t : tiles) {
    for (Json block : description.at("blocks").at("special")) {
      block["block"] = MovedBlock(block.at("block"), t);
      special.push_back(block);
    }
    for (Json obstacle : description.at("obstacles")) {
      obstacle["at"] = MovedPlace(obstacle.at("at"), t);
      obstacles.push_back(obstacle);
    }
    for (Json pickup : description.at("pickups")) {
      // A pickup may have a single place or a stretch between two; whichever keys it has are
      // moved.
      for (const char* key : {"at", "from", "to"})
        if (pickup.contains(key)) pickup[key] = MovedPlace(pickup.at(key), t);
      pickups.push_back(pickup);
    }
    for (Json loop : description.at("traffic")) {
      Json kept = Json::array();
      // The limit can fall inside a loop: for 5 cars and loops of 3, the first loop keeps 3, the
      // second 2.
      for (const Json& car : loop.at("cars"))
        if (cars < scale.cars) {
          kept.push_back(car);
          ++cars;
        }
      // A loop left without cars is dropped and uses up no id.
      if (kept.empty()) continue;
      for (Json& corner : loop.at("around")) corner = MovedBlock(corner, t);
      loop["cars"] = kept;
      loop["id"] = ++loopId;  // each copy's loops stop and start on their own
      traffic.push_back(loop);
    }
    for (Json route : description.at("pedestrians")) {
      // Leaves only this copy's routes; later copies still add their scenery.
      if (walkers == scale.pedestrians) break;
      for (Json& point : route.at("points")) point = MovedPlace(point, t);
      pedestrians.push_back(route);
      ++walkers;
    }
  }
  // Checked after all copies are used, so a city that is returned has the numbers asked for.
  if (cars < scale.cars || walkers < scale.pedestrians)
    throw std::invalid_argument(std::to_string(scale.tiles) + " x " + std::to_string(scale.tiles) + " copies hold " +
                                std::to_string(cars) + " traffic cars and " + std::to_string(walkers) +
                                " pedestrians, fewer than asked");
  const Json& levels = description.at("levels");
  if (scale.levels < 1 || static_cast<std::size_t>(scale.levels) > levels.size())
    throw std::invalid_argument("a scaled city keeps 1 to " + std::to_string(levels.size()) + " levels, not " +
                                std::to_string(scale.levels));
  out["levels"] = Json(levels.begin(), levels.begin() + scale.levels);
  // Houses are block indices and must follow the middle copy; zones without one need no change
  // here.
  for (Json& level : out["levels"])
    for (Json& zone : level["zones"])
      if (zone.contains("house")) {
        Json& house = zone["house"];
        house = MovedBlock(house, middle);
      }
  return out;
}

}  // namespace city_build
