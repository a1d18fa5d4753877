// The larger city the frame benchmark plays: the shipped description scaled reads as any
// description, holds the crowd asked for, and keeps its first levels where they were.
#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>

#include "engine/core/json_read.h"
#include "tools/city-build/description.h"
#include "tools/city-build/scaled_city.h"

namespace {

using city_build::CityScale;
using city_build::ScaledCity;
using engine::Json;

Json CityDescription() {
  std::ifstream in(CITY_DESCRIPTION_FILE);
  return engine::ReadJson(in);
}

TEST(ScaledCityTest, ThreeByThreeHoldsTheCrowdAndTheFirstLevelsStandWhereTheyDid) {
  const Json shipped = CityDescription();
  const city_build::Description small = city_build::ReadDescription(shipped);
  // A default CityScale stands for three tiles a side, 88 cars, 96 pedestrians and three levels,
  // as the checks below spell out.
  const city_build::Description big = city_build::ReadDescription(ScaledCity(shipped, CityScale{}));

  EXPECT_EQ(big.grid.columns, 3 * small.grid.columns);
  EXPECT_EQ(big.grid.rows, 3 * small.grid.rows);
  std::size_t cars = 0;
  for (const auto& loop : big.traffic) cars += loop.cars.size();
  EXPECT_EQ(cars, 88u);
  EXPECT_EQ(big.pedestrians.size(), 96u);
  // Three copies each way make 3 * 3 = 9 of every shipped block and obstacle.
  EXPECT_EQ(big.blocks.size(), 9 * small.blocks.size());
  EXPECT_EQ(big.obstacles.size(), 9 * small.obstacles.size());

  // An assertion that stops the test, since the loop below indexes both cities by level and zone.
  ASSERT_EQ(big.levels.size(), 3u);
  for (std::size_t l = 0; l < big.levels.size(); ++l) {
    ASSERT_EQ(big.levels[l].zones.size(), small.levels[l].zones.size());
    // Positions are compared unshifted although the grid has grown: the middle copy stands where
    // the shipped city stood, and only its cell numbers change.
    EXPECT_EQ(big.levels[l].start.at, small.levels[l].start.at) << l;
    for (std::size_t z = 0; z < big.levels[l].zones.size(); ++z)
      EXPECT_EQ(big.levels[l].zones[z].pose.at, small.levels[l].zones[z].pose.at) << l << " " << z;
  }
  // The middle copy's station and its first traffic loop, on the same streets.
  EXPECT_EQ(big.station.column, small.station.column + small.grid.columns);
  // Cells count from the edge of the large grid, so one whole copy lies before the middle one:
  // with 10 columns, shipped column 2 would become 12.
  EXPECT_EQ(big.traffic[0].c0, small.traffic[0].c0 + small.grid.columns);
}

TEST(ScaledCityTest, HouseZonesMoveToTheMiddleCopysHouses) {
  CityScale scale;
  // The default of three levels would leave levels[3], read below, out of range.
  scale.levels = 4;  // level 4 fetches and delivers a cake at houses
  const Json shipped = CityDescription();
  const city_build::Description small = city_build::ReadDescription(shipped);
  const city_build::Description big = city_build::ReadDescription(ScaledCity(shipped, scale));
  const auto& zones = big.levels[3].zones;
  // Equal sizes make the index into the small city's zones valid in the loop.
  ASSERT_EQ(zones.size(), small.levels[3].zones.size());
  for (std::size_t z = 0; z < zones.size(); ++z) EXPECT_EQ(zones[z].pose.at, small.levels[3].zones[z].pose.at) << z;
}

TEST(ScaledCityTest, RefusesWhatItCannotBuild) {
  const Json shipped = CityDescription();
  // Each case changes one field and leaves the others at their defaults, so a throw can be put
  // down to that field. Two tiles a side have no middle copy to carry the levels.
  const CityScale cases[] = {{.tiles = 2},          {.tiles = 0},  {.cars = 1000},
                             {.pedestrians = 1000}, {.levels = 0}, {.levels = 99}};
  for (const CityScale& scale : cases)
    EXPECT_THROW(ScaledCity(shipped, scale), std::invalid_argument)
        << scale.tiles << " " << scale.cars << " " << scale.pedestrians << " " << scale.levels;
}

}  // namespace
