#include "game/autopilot/street_watch.h"
#include "game/autopilot/flat.h"

#include <cmath>

#include "engine/core/active_registry.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "game/city/people_walking.h"
#include "game/city/person_cake.h"
#include "game/city/person_taxi.h"
#include "game/city/traffic_car.h"

namespace autopilot {

namespace {
using engine::Vector3;

constexpr float kPersonRadius = 0.45f;
// A traffic car as three circles along its 4 m by 1.8 m body.
constexpr float kCarCircle = 1.0f;
// Less than the 2 m a circle is across, so neighbours overlap and leave no gap; the row reaches
// 2.4 m either way from the centre.
constexpr float kCarCircleSpacing = 1.4f;

}  // namespace

Vector3 StreetWatch::VelocityOf(const engine::Transform& t, float dt) {
  const Vector3 now = t.position();
  Vector3 velocity{0, 0, 0};
  auto seen = last_.find(t.handle());
  // Someone first seen this frame has no earlier position and counts as standing still.
  if (seen != last_.end() && dt > 0) velocity = (now - seen->second) / dt;
  velocity.y = 0;
  next_[t.handle()] = now;
  return velocity;
}

std::vector<Obstacle> StreetWatch::Look(const Vector3& near, float dt, float range) {
  std::vector<Obstacle> found;
  next_.clear();
  auto person = [&](engine::Transform& t) {
    if (FlatDistance(t.position(), near) > range) return;
    found.push_back({t.position(), VelocityOf(t, dt), kPersonRadius, false});
  };
  for (PeopleWalking* p : engine::FindObjectsOfType<PeopleWalking>()) person(p->transform());
  for (PersonCake* p : engine::FindObjectsOfType<PersonCake>()) person(p->transform());
  for (PersonTaxi* p : engine::FindObjectsOfType<PersonTaxi>()) person(p->transform());
  if (const TrafficCar* traffic = engine::FindObjectOfType<TrafficCar>()) {
    for (const CarInTraffic& car : traffic->Array_Car_In_Traffic) {
      const engine::Transform* t = car.Car_Transform.get();
      if (!t || FlatDistance(t->position(), near) > range) continue;
      // Held by the player, or standing before the player's car in its way, it waits.
      const bool moving = traffic->IS_LOOP && car.Moving();
      Vector3 forward = t->forward();
      forward.y = 0;
      const Vector3 velocity = moving ? forward * car.speed_Car : Vector3(0, 0, 0);
      // Stopped with the loop still running: its trigger holds it (the player's car, or
      // another car of its ID, stands in one), or the player's car stands in its way.
      const bool yields = traffic->IS_LOOP && !moving;
      for (int i = -1; i <= 1; ++i)
        found.push_back(
            {t->position() + forward * (kCarCircleSpacing * static_cast<float>(i)), velocity, kCarCircle, yields});
    }
  }
  last_.swap(next_);
  return found;
}

}  // namespace autopilot
