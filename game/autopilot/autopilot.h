// The autopilot: drives the player's car through the same input axes a player uses (the
// input gate still applies) to the active quest's zone, stops there facing an allowed
// way for the hold, and presses the buttons a player would press: an errand's dialog
// button once its character has walked up. Once a quest is done (a passenger walking
// home, say) it drives on to the next zone. It keeps clear of pedestrians and traffic and
// drives gentler with a broken car on the rope. Added to the gameplay scene by
// `errand-city --autoplay`; it plans again whenever the quest moves on or the car leaves
// its path.
#pragma once
#include <deque>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "game/autopilot/button_presser.h"
#include "game/autopilot/drive_controller.h"
#include "game/autopilot/street_watch.h"

class Zone;

class Autopilot : public engine::Behaviour {
 public:
  // The buttons it presses when they are shown: the mission panel's start and the errand
  // dialogs' take and hand-over buttons.
  std::vector<std::string> Buttons_To_Press{"Button_Start_Mission", "Button_Nhan_Banh",  "Button_Giao_Banh",
                                            "Button_Nhan_Nguoi",    "Button_Giao_Nguoi", "Button_Nhan_Xe",
                                            "Button_Giao_Xe"};

  // Drives as a keyboard player: steering and throttle only -1, 0 or +1, decided four
  // times a second from what it saw a quarter of a second before.
  bool Keys = false;
  // Drives on what the HUD shows of the way and no street map of its own: the route the
  // mini-map draws with its turns (RouteGuide), and the zone's marks. Plans nothing; when
  // the car leaves the route it waits for the HUD to show a new one.
  bool Guided = false;
  // Drives nothing itself: its steering and throttle and the button it would press are
  // published (Published) for a driver outside the game, the web page's tests, to
  // deliver as a player's touches.
  bool Publish = false;

  // What a publishing autopilot wants now. `decisions` counts its changes of steering or
  // throttle; `presses` the buttons to tap, the last at `pressAt` (pixels from the
  // bottom left).
  struct Published {
    int decisions = 0;
    float steer = 0;
    float throttle = 0;
    int presses = 0;
    engine::Vector2 pressAt{0, 0};
  };
  static const Published& published();

  const autopilot::DriveController& drive() const { return drive_; }

 protected:
  void Update() override;
  void OnDestroy() override;

 private:
  bool Plan(Zone& zone);
  // Guided: the lane path along the route the HUD shows now.
  bool FollowShownRoute(Zone& zone);
  void Steer(float steer, float throttle);
  void PressButtons();
  // Keys: remembers what is seen now and, at each decision, drives on what was seen a
  // reaction time ago; between decisions the keys stay as they are.
  autopilot::DriveCommand DecideAsKeys(const autopilot::CarState& now, std::vector<autopilot::Obstacle> seen);

  struct Seen {
    double time = 0;
    autopilot::CarState car;
    std::vector<autopilot::Obstacle> obstacles;
  };
  std::deque<Seen> seen_;
  float sinceDecision_ = 0;
  bool decided_ = false;
  autopilot::DriveCommand keys_;
  void ReportOnce(const std::string& problem);

  autopilot::DriveController drive_;
  autopilot::ButtonPresser presser_;
  autopilot::StreetWatch watch_;
  engine::Ref<Zone> plannedZone_;
  int shownRoute_ = -1;  // guided: the HUD route's number it follows
  int seenRoute_ = -1;   // and the one it saw last, since routeSeenAt_
  double routeSeenAt_ = 0;
  float sincePlan_ = 0;
  float wrongWayTime_ = 0;  // seconds standing at the stop point facing a refused way
  float backingUp_ = 0;     // seconds of backing up left before planning again
  std::string lastProblem_;
};
