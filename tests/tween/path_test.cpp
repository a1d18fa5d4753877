/*
 * Checks how a Path turns a distance into a point, a facing and a rotation, and how it is loaded
 * as a reflected field. The first tests build paths directly, including ones with no usable legs.
 * The last goes through a small component registered for reflection, reading and writing JSON with
 * the field's own functions, and expects bad input to throw and leave the path empty.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/component.h"
#include "engine/tween/path.h"
#include "support/expect_near.h"

namespace engine {
namespace {

using testing::ExpectNear;

// An L: 10 m along +x, then 10 m along +z; closed, it runs 14.14 m back to the start.
const std::vector<Vector3> kL = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}};

TEST(PathTest, PointAndFacingByDistance) {
  const Path open(kL, false), closed(kL, true);
  EXPECT_FLOAT_EQ(open.length(), 20);
  EXPECT_NEAR(closed.length(), 20 + std::sqrt(200.0f), 1e-4f);
  const float back = closed.length();
  // Loop wraps the distance by the length, Stop clamps it. On the 20 m open path, 25 becomes 5 and
  // -5 becomes 15 with Loop, but 20 and 0 with Stop. On the closed path, 20 + sqrt(50) is halfway
  // along the closing leg.
  struct Case {
    const Path* path;
    float distance;
    PathEnd end;
    Vector3 point, facing;
  } cases[] = {
      {&open, 5, PathEnd::Loop, {5, 0, 0}, {1, 0, 0}},
      {&open, 10, PathEnd::Loop, {10, 0, 0}, {0, 0, 1}},  // a corner faces the next leg
      {&open, 15, PathEnd::Loop, {10, 0, 5}, {0, 0, 1}},
      {&open, 25, PathEnd::Loop, {5, 0, 0}, {1, 0, 0}},  // wraps around the length
      {&open, -5, PathEnd::Loop, {10, 0, 5}, {0, 0, 1}},
      {&open, 20, PathEnd::Stop, {10, 0, 10}, {0, 0, 1}},
      {&open, 25, PathEnd::Stop, {10, 0, 10}, {0, 0, 1}},
      {&open, -5, PathEnd::Stop, {0, 0, 0}, {1, 0, 0}},
      {&closed, 20 + std::sqrt(50.0f), PathEnd::Loop, {5, 0, 5}, {-0.70711f, 0, -0.70711f}},
      {&closed, back + 5, PathEnd::Loop, {5, 0, 0}, {1, 0, 0}},
      {&closed, back * 3, PathEnd::Loop, {0, 0, 0}, {1, 0, 0}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.distance) + (c.path == &closed ? " closed" : " open"));
    ExpectNear(c.path->PointAt(c.distance, c.end), c.point);
    ExpectNear(c.path->DirectionAt(c.distance, c.end), c.facing);
    // Comparing the turned forward vector avoids depending on the quaternion's sign, as q and -q
    // are the same rotation.
    ExpectNear(c.path->RotationAt(c.distance, c.end) * vec3::forward, c.facing);
  }
}

TEST(PathTest, DegeneratePathsGiveFiniteAnswers) {
  // The repeated points make zero-length legs at both ends, which have no direction of their own;
  // the facing must come from the 4 m leg between them.
  const Path empty, single({{1, 2, 3}}, true), repeated({{0, 0, 0}, {0, 0, 0}, {4, 0, 0}, {4, 0, 0}}, false);
  ExpectNear(empty.PointAt(3), {0, 0, 0});
  ExpectNear(single.PointAt(3), {1, 2, 3});
  EXPECT_EQ(single.RotationAt(3), IdentityRotation());
  EXPECT_FLOAT_EQ(repeated.length(), 4);
  ExpectNear(repeated.PointAt(4, PathEnd::Stop), {4, 0, 0});
  ExpectNear(repeated.DirectionAt(4, PathEnd::Stop), {1, 0, 0});
  ExpectNear(repeated.DirectionAt(0), {1, 0, 0});
}

struct PathHolder : Behaviour {
  Path path;
};
ENGINE_REFLECT(PathHolder) {
  type.Base<Behaviour>();
  type.Field("path", &PathHolder::path);
}

TEST(PathTest, ReadAsAFieldOfLevelDataWithClearErrors) {
  const FieldInfo* field = TypeRegistry::Find("PathHolder")->FindField("path");
  ASSERT_NE(field, nullptr);
  PathHolder holder;
  LoadContext load;
  field->read(&holder, Json::parse(R"({"points": [[0,0,0],[10,0,0],[10,0,10]], "closed": true})"), load);
  EXPECT_TRUE(holder.path.closed());
  EXPECT_NEAR(holder.path.length(), 20 + std::sqrt(200.0f), 1e-4f);
  SaveContext save;
  PathHolder copy;
  // Writes the path out and reads it into a fresh holder, so the saved form must be one the reader
  // accepts.
  field->read(&copy, field->write(&holder, save), load);
  EXPECT_EQ(copy.path.points(), holder.path.points());

  struct Bad {
    const char* json;
    const char* message;
  } bad[] = {
      {R"({"points": [[0,0,0]]})", "points: a path needs at least 2 points, got 1"},
      {R"({"closed": true})", "a path needs at least 2 points, got 0"},
      {R"({"points": [[0,0,0],[1,0]]})", "points: [1]:"},
      {R"({"points": [[0,0,0],[1,0,0]], "loop": true})", "unknown field 'loop' of Path"},
      {R"({"points": [[0,0,0],[1,0,0]], "closed": 1})", "closed: "},
      {R"([[0,0,0],[1,0,0]])", "a path {"},
  };
  // A new holder for each case, so the check for an empty path can't be affected by an earlier
  // one.
  for (auto& b : bad) {
    SCOPED_TRACE(b.json);
    PathHolder h;
    try {
      field->read(&h, Json::parse(b.json), load);
      // Reached only when read did not throw.
      ADD_FAILURE() << "accepted";
    } catch (const FieldError& e) {
      EXPECT_NE(std::string(e.what()).find(b.message), std::string::npos) << e.what();
    }
    EXPECT_TRUE(h.path.points().empty());  // nothing half read
  }
}

}  // namespace
}  // namespace engine
