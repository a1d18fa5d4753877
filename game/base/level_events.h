// What happens in a level that the folders below announce (SceneEvents::Publish) and the
// level's controller, the HUD and the sounds hear.
#pragma once
#include <string>

// The car took a coin; `coins` is what it is worth (two with the double-coin booster).
struct CoinPickedUp {
  int coins = 1;
};

// A quest's goal reached and held: the hold starts, goes on (`seconds` held so far) or
// stops (the goal was left, or the quest completed).
struct HoldProgress {
  enum class Step { Start, Held, Stop } step = Step::Start;
  float seconds = 0;
};

// A quest's goal was held long enough: the quest is completed.
struct QuestDone {};

// The quest sequence moved on to the next quest.
struct QuestAdvanced {};

// A quest's dialog opens: the cake, the passenger or the broken car, to get or to serve;
// `text` is the quest's description.
struct QuestDialog {
  enum class Kind { Cake, Person, Car } kind = Kind::Cake;
  bool serve = false;
  std::string text;
};

// The level clock as it stands this frame, in seconds left.
struct ClockShown {
  float secondsLeft = 0;
};

// Inside a zone facing a wrong way (`hint` says which way to turn), or no longer.
struct WrongHeading {
  bool wrong = false;
  std::string hint;
};

// The car's health ran out: the level is lost.
struct CarWrecked {};

// A passenger dropped off has reached the house (or could not be made): the drop-off
// quest is done.
struct DropOffDone {};

// The car struck a pedestrian: the level is lost a second later.
struct PedestrianStruck {};
