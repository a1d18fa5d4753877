// The showroom camera: a scroll clamps its position into the row, moves the camera to
// the position's x and calls back on arrival; a newer scroll replaces one under way.
#include "game/ui/showroom_camera.h"

#include <gtest/gtest.h>

#include "support/engine_test_fixture.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace {

class ShowroomCamera : public engine::testing::EngineTest {
 protected:
  // Five stops 8 apart, with valid indices 0 to 4. The step lets the new component start before a
  // test scrolls it.
  CameraSelectCar& Make() {
    auto& camera = engine::GameObject::Create("Camera").AddComponent<CameraSelectCar>();
    camera.ARRRR = {0, -8, -16, -24, -32};
    engine::Runtime::Step(0.02f);
    return camera;
  }
  static void Run(float seconds) {
    // The small slack absorbs rounding in the summed time, so 0.4 s gives 20 steps and not 21.
    for (float t = 0; t < seconds - 1e-4f; t += 0.02f) engine::Runtime::Step(0.02f);
  }
};

TEST_F(ShowroomCamera, AScrollStaysInTheRowAndCallsBackOnArrival) {
  struct Case {
    // Requests outside the row land on its nearest end: -1 becomes 0 and 9 becomes 4.
    int asked, index;
  } cases[] = {{-1, 0}, {0, 0}, {3, 3}, {4, 4}, {9, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked);
    engine::Runtime::Reset();
    CameraSelectCar& camera = Make();
    // An x of -12 lies between two stops, so each case has a real distance to cover.
    camera.transform().position({-12, 2, 10});
    int arrived = 0;
    camera.ScrollTo(c.asked, 0.5f, [&] { ++arrived; });
    EXPECT_EQ(camera.INDEX, c.index) << "at once";
    // 0.4 s is short of the 0.5 s scroll, and the next 0.2 s carries it past the end.
    Run(0.4f);
    EXPECT_EQ(arrived, 0);
    Run(0.2f);
    EXPECT_EQ(arrived, 1);
    EXPECT_FLOAT_EQ(camera.transform().position().x, camera.ARRRR[c.index]);
    EXPECT_FLOAT_EQ(camera.transform().position().y, 2) << "only x moves";
  }
}

TEST_F(ShowroomCamera, ANewerScrollReplacesOneUnderWay) {
  CameraSelectCar& camera = Make();
  int first = 0, second = 0;
  camera.ScrollTo(1, 0.5f, [&] { ++first; });
  Run(0.2f);
  camera.ScrollTo(2, 0.5f, [&] { ++second; });
  // Long enough for both scrolls to have ended, so a first count of 0 means its callback was
  // dropped, not merely late.
  Run(1.0f);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  EXPECT_FLOAT_EQ(camera.transform().position().x, -16);
}

TEST_F(ShowroomCamera, AnEmptyRowIsReportedAndNothingMoves) {
  // Built without Make, which would fill the row.
  auto& camera = engine::GameObject::Create("Camera").AddComponent<CameraSelectCar>();
  engine::Log::Capture log;
  bool arrived = false;
  camera.ScrollTo(2, 0.5f, [&] { arrived = true; });
  Run(1.0f);
  EXPECT_FALSE(arrived);
  EXPECT_EQ(camera.INDEX, 0);
  // Reported once for the call, not again on the frames that follow.
  EXPECT_EQ(log.Count("ARRRR holds no showroom position"), 1u);
}

}  // namespace
