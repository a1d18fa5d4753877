// The player's car driven through the input axes in the generated city: from each
// level's start it drives off along its street, keeping its lane, without hitting
// anything; on level 1 that street's row of coins is picked up on the way.
#include <algorithm>
#include <cmath>

#include "city_fixture.h"
#include "engine/input/input.h"
#include "game/session/gameplay_controller.h"
#include "game/vehicle/car_health.h"
#include "tools/city-build/description.h"
#include "tools/city-build/scene_names.h"

namespace {

using city_testing::CityTest;
using namespace city_build;

TEST_F(CityTest, FromEveryStartTheCarDrivesOffAlongItsLane) {
  const Description d = LoadDescription(CITY_DESCRIPTION_FILE);
  for (std::size_t i = 0; i < d.levels.size(); i += city_testing::kLevelStride) {
    const LevelSpec& level = d.levels[i];
    SCOPED_TRACE(level.name);
    Fresh();
    LoadGamePlay(static_cast<int>(i) + 1);
    engine::Transform& car = Named(kPlayerCar).transform();
    const CarHealth* health = Named(kPlayerCar).GetComponent<CarHealth>();
    const engine::Vector3 ahead = FacingVector(level.start.facing);
    const engine::Vector3 right{ahead.z, 0, -ahead.x};
    const int coinsBefore = GamePlayController::INSTANCE()->USER_STAT().COIN();

    // Full throttle, steering back onto the start's lane line.
    engine::Input::SetAxisOverride("Vertical", 1);
    float worstOffset = 0;
    // 60 m, far enough to pass level 1's row of coins.
    for (int frame = 0; frame < 10 * 50 && glm::dot(car.position() - level.start.at, ahead) < 60; ++frame) {
      const float offset = glm::dot(car.position() - level.start.at, right);
      const float drift = glm::dot(car.forward(), right);
      worstOffset = std::max(worstOffset, std::abs(offset));
      engine::Input::SetAxisOverride("Horizontal", std::clamp(-0.4f * offset - 3.0f * drift, -1.0f, 1.0f));
      engine::Runtime::Step(0.02f);
    }
    const float travelled = glm::dot(car.position() - level.start.at, ahead);
    EXPECT_GE(travelled, 60) << "the street ahead is blocked or the start faces a wall";
    EXPECT_LT(worstOffset, 1.5f) << "the car left its lane";
    EXPECT_EQ(health->m_Current_Health, health->m_Max_Health) << "the car hit something";
    if (i == 0) {
      EXPECT_EQ(GamePlayController::INSTANCE()->USER_STAT().COIN() - coinsBefore, 6);
    }
  }
}

}  // namespace
