// One traffic car: the transform it moves, its closed path, its speed and how far along
// the path it is. Records come from the scene and are run by TrafficCar.
#pragma once
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/tween/path.h"
#include "game/city/traffic_clearance.h"

class CarInTraffic {
 public:
  int ID = 0;  // traffic ID; the triggers of one ID stop every record that carries it
  engine::Ref<engine::Transform> Car_Transform;
  float speed_Car = 0;          // metres per second along the path
  float distanceTravelled = 0;  // metres along the path
  bool IS_TRAVEL = false;
  engine::Path Path_Creator;
  int Time_Delay_Start_Delay = 0;  // seconds, real time, before the car starts

  // Puts the car at the start of its path, facing along it; the distance is kept.
  void Ready_Travel();
  // While travelling: moves on by this step's delta time and places the car there, the
  // distance wrapping around the path's length. It never drives into what is in the way
  // (the player's car, a broken car): it steps aside round it, up to about a lane, or
  // stands until it can. Stopped by the player for kBlockedWait seconds, it goes round or
  // on all the same.
  void Update_Travel(const std::vector<traffic::Footprint>& inTheWay = {});

  static constexpr float kBlockedWait = 2.5f;  // seconds of game time
  static constexpr float kSideSpeed = 1.5f;    // metres a second aside, while passing

  float SideStep() const { return side_; }  // metres right of the path, now
  bool GoesRound() const { return held_ >= kBlockedWait; }
  // It moved in its last step: neither held nor standing before something in its way.
  bool Moving() const { return moving_; }

 private:
  bool started_ = false;  // its start delay is over
  float held_ = 0;        // seconds stopped by the player since it last moved freely
  float side_ = 0;
  bool moving_ = false;
};
