// The stand-in's local ad inventory and scripted outcome, read from the settings.
//
// "sdk.ads.inventory": networks in waterfall order, separated by ';', each
//   name:fill|nofill:loadSeconds[:id]   e.g. "Orchard:nofill:0.5;Meadow:fill:1:mdw-2040"
// "sdk.ads.outcome": player | watched | closed_early | none
// "sdk.ads.video_seconds": length of a shown ad's countdown, seconds of real time.
// docs/ads.md describes them.
#pragma once
#include <stdexcept>
#include <string>
#include <vector>

namespace sdk::ads {

struct InventoryError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Network {
  std::string name;
  bool fill = false;      // whether it has ads to give
  float loadSeconds = 0;  // real seconds one load takes
  std::string id;         // ad unit id; empty: the network names none
};

// How a shown ad ends. Player: the overlay's close button ends it.
enum class Outcome { Player, Watched, ClosedEarly, None };

struct Inventory {
  std::vector<Network> networks;
  Outcome outcome = Outcome::Player;
  float videoSeconds = 5;

  // Throws InventoryError naming the setting and the entry that is wrong.
  static std::vector<Network> ParseNetworks(const std::string& text);
  static Outcome ParseOutcome(const std::string& text);
  // All three settings; throws InventoryError.
  static Inventory FromSettings();
};

}  // namespace sdk::ads
