/*
 * Puts moving traffic and walking people into the city, all under one "City Life" object. For
 * traffic, the lane loop from the layout is re-cut to begin at the car's own place, a body is
 * instantiated there from its template, and path, speed and delay go into the TrafficCar list. For
 * pedestrians, each route becomes a row of child points that TrafficPeoplePoint refers to. The two
 * halves share no state.
 */
#include "tools/city-build/build_life.h"

#include <map>
#include <string>

#include "engine/core/scene_file.h"
#include "game/city/car_taxi_interable.h"
#include "game/city/traffic_car.h"
#include "game/city/traffic_people_point.h"
#include "tools/city-build/city_models.h"

namespace city_build {

namespace {

using engine::Transform;
using engine::Vector3;

// The loop's points from `at` metres on, so that the car's path starts where it stands.
engine::Path FromPoint(const engine::Path& loop, float at) {
  const std::vector<Vector3>& corners = loop.points();
  std::vector<Vector3> points{loop.PointAt(at)};
  float reached = 0;
  std::size_t next = 0;
  // Adds up the leg lengths until the leg holding `at` is found. On a square of side 100 with `at`
  // 130 the first leg ends at 100 and the second at 200, so `next` is corner 2 and the new path
  // runs start, 2, 3, 0, 1.
  for (std::size_t k = 0; k < corners.size(); ++k) {
    const float end = reached + glm::distance(corners[k], corners[(k + 1) % corners.size()]);
    if (at < end) {
      next = (k + 1) % corners.size();
      break;
    }
    reached = end;
  }
  for (std::size_t k = 0; k < corners.size(); ++k) {
    const Vector3& c = corners[(next + k) % corners.size()];
    // A start that lies on a corner would otherwise be listed twice: with `at` 0 the corners
    // follow as 1, 2, 3, 0, and corner 0 is dropped here.
    if (glm::distance(c, points.front()) > 0.01f) points.push_back(c);
  }
  return engine::Path(points, true);
}

void Traffic(const Description& d, const CityLayout& layout, Transform& parent) {
  engine::GameObject& go = Make(parent, "Traffic");
  auto& traffic = go.AddComponent<TrafficCar>();
  std::map<std::string, engine::Template> looks;
  // Counts across all loops, so that body names do not repeat from one loop to the next.
  int n = 0;
  for (std::size_t i = 0; i < d.traffic.size(); ++i) {
    const TrafficLoopSpec& loop = d.traffic[i];
    const engine::Path lane(layout.LaneLoop(loop.c0, loop.r0, loop.c1, loop.r1), true);
    for (std::size_t k = 0; k < loop.cars.size(); ++k) {
      const TrafficCarSpec& spec = loop.cars[k];
      // Cars that share a look share one loaded template.
      auto it = looks.find(spec.look);
      if (it == looks.end()) {
        try {
          it = looks.emplace(spec.look, engine::Template::Load(spec.look)).first;
        } catch (const engine::SceneLoadError& e) {
          throw DescriptionError("traffic[" + std::to_string(i) + "].cars[" + std::to_string(k) +
                                 "].look: " + e.what());
        }
      }
      CarInTraffic car;
      car.ID = loop.id;
      car.speed_Car = loop.speed;
      car.Time_Delay_Start_Delay = spec.delay;
      car.Path_Creator = FromPoint(lane, spec.at);
      // The path was cut to begin at `spec.at`, so distance 0 on it is where the car stands.
      engine::GameObject& body =
          engine::Instantiate(it->second, car.Path_Creator.PointAt(0), car.Path_Creator.RotationAt(0), &go.transform());
      body.name("Traffic_Car_" + std::to_string(n++));
      if (auto* trigger = body.GetComponentInChildren<CarTaxiInterable>(true)) trigger->ID = loop.id;
      car.Car_Transform = engine::Ref<Transform>(&body.transform());
      traffic.Array_Car_In_Traffic.push_back(car);
    }
  }
}

void Pedestrians(const Description& d, Transform& parent) {
  engine::GameObject& go = Make(parent, "Pedestrians");
  auto& people = go.AddComponent<TrafficPeoplePoint>();
  for (std::size_t i = 0; i < d.pedestrians.size(); ++i) {
    const RouteSpec& spec = d.pedestrians[i];
    Transform& route = Make(go.transform(), "Route_" + std::to_string(i)).transform();
    SequencePointWalking walk;
    walk.Time_Move = spec.timeMove;
    walk.Time_Rotate = spec.timeRotate;
    for (std::size_t k = 0; k < spec.points.size(); ++k) {
      // Each point faces along the leg that leads to it (the spawn point along the first).
      const Vector3 from = spec.points[k == 0 ? 0 : k - 1];
      const Vector3 to = spec.points[k == 0 ? std::min<std::size_t>(1, spec.points.size() - 1) : k];
      Transform& point = Make(route, k == 0 ? "Create" : "Way_" + std::to_string(k), spec.points[k]).transform();
      // A route of one point has `from` equal to `to`, and repeated points give no direction
      // either; such a point keeps its default rotation.
      if (glm::distance(from, to) > 0.01f) point.rotation(engine::LookRotation(to - from, engine::vec3::up));
      if (k == 0)
        walk.Point_Create = engine::Ref<Transform>(&point);
      else
        walk.Array_Way_Point_Walking.emplace_back(&point);
    }
    people.Array_Sequence_Point_Walking.push_back(walk);
  }
}

}  // namespace

void BuildCityLife(const Description& d, const CityLayout& layout, Transform& parent) {
  Transform& life = Make(parent, "City Life").transform();
  Traffic(d, layout, life);
  Pedestrians(d, life);
}

}  // namespace city_build
