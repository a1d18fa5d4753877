// What the autopilot sees in its way: obstacles in, beside, behind or beyond its path,
// now or a moment from now; and what the drive controller does about them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/autopilot/drive_controller.h"
#include "game/autopilot/obstacle_watch.h"

namespace autopilot {
namespace {

using engine::Vector3;

// A lane path from the origin 20 m up +z, then 30 m along +x.
LanePath Bend() {
  LanePath path;
  path.points = {{0, 0, 0}, {0, 0, 20}, {30, 0, 20}};
  path.turnBack = {false, false, false};
  path.endFacing = {1, 0, 0};
  return path;
}

Obstacle Person(Vector3 at, Vector3 velocity = {0, 0, 0}) { return {at, velocity, 0.45f, false}; }

TEST(ObstacleWatchTest, FindsWhatTheCarWouldTouchAlongItsPath) {
  const WatchSettings settings;  // 1.3 m half width, 2.3 m to the bumper, 1.2 s ahead
  struct Case {
    std::string name;
    std::vector<Obstacle> obstacles;
    float expected;  // metres the car may still go; < 0: nothing in the way
  };
  const Case cases[] = {
      {"a person in the lane ahead", {Person({0, 0, 10})}, 10 - 2.3f - 0.45f},
      {"a person on the pavement", {Person({3, 0, 10})}, -1},
      {"a person behind", {Person({0, 0, -5})}, -1},
      {"a person level with the car", {Person({1, 0, 0.5f})}, -1},
      {"beyond the range", {Person({0, 0, 45})}, -1},
      {"walking into the lane", {Person({3, 0, 10}, {-2, 0, 0})}, 10 - 2.3f - 0.45f},
      {"walking out of it, away", {Person({2, 0, 10}, {2, 0, 0})}, -1},
      {"round the bend", {Person({10, 0, 20})}, 30 - 2.3f - 0.45f},
      {"the nearer of two", {Person({0, 0, 15}), Person({0.5f, 0, 8})}, 8 - 2.3f - 0.45f},
  };
  const LanePath path = Bend();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Blocker b = NearestInPath(path, path.Locate({0, 0, 0}, 0), c.obstacles, settings);
    if (c.expected < 0) {
      EXPECT_FALSE(b.found()) << b.distance;
    } else {
      ASSERT_TRUE(b.found());
      EXPECT_NEAR(b.distance, c.expected, 0.6f);
    }
  }
}

TEST(ObstacleWatchTest, WaitsForWhatWillMoveAndBacksOffFromTrafficWaitingForIt) {
  struct Case {
    std::string name;
    bool yields;
    bool personBehind;
    bool reverses;  // within five seconds of standing
  };
  const Case cases[] = {
      {"a pedestrian: waits", false, false, false},
      {"traffic held by the car: backs off", true, false, true},
      {"held traffic, but a pedestrian behind: stands", true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DriveController drive;
    drive.Follow(Bend());
    CarState car;  // standing at the path's start, facing up it
    bool reversed = false, movedOn = false;
    for (int frame = 0; frame < 300; ++frame) {
      std::vector<Obstacle> around{{{0, 0, 4.5f}, {0, 0, 0}, 1.0f, c.yields}};  // closer than the gap kept
      if (c.personBehind) around.push_back(Person({0, 0, -3.5f}));
      drive.Watch(around);
      const DriveCommand cmd = drive.Update(car, 1.0f / 60);
      reversed = reversed || cmd.throttle < 0;
      movedOn = movedOn || cmd.throttle > 0;
    }
    EXPECT_EQ(reversed, c.reverses);
    EXPECT_FALSE(movedOn) << "drove into it";
  }
}

// Off its line and heading across it (pushed off at a corner), the car also looks where
// it is going: it stops before someone the line passes by, then backs off to come back.
TEST(ObstacleWatchTest, StopsForSomeoneAheadOfTheCarOffItsLine) {
  struct Case {
    std::string name;
    bool person;  // 3 m ahead of the bumper, 7 m beside the line
  };
  for (const Case& c : {Case{"nobody ahead: drives on", false}, Case{"someone ahead: stops, backs off", true}}) {
    SCOPED_TRACE(c.name);
    DriveController drive;
    drive.Follow(Bend());
    CarState car;
    car.position = {2, 0, 8};
    car.forward = {1, 0, 0};
    bool pushed = false, reversed = false;
    for (int frame = 0; frame < 150; ++frame) {
      drive.Watch(c.person ? std::vector<Obstacle>{Person({7.5f, 0, 8})} : std::vector<Obstacle>{});
      const DriveCommand cmd = drive.Update(car, 1.0f / 60);
      pushed = pushed || cmd.throttle > 0;
      reversed = reversed || cmd.throttle < 0;
    }
    EXPECT_EQ(pushed, !c.person);
    EXPECT_EQ(reversed, c.person);
  }
}

}  // namespace
}  // namespace autopilot
