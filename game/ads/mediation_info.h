// The ad networks as the makers' mediation plug-in reports them, with the id of each
// network's ad unit for this app.
#pragma once
#include <optional>
#include <string>
#include <vector>

struct AdsInformation {
  std::string Name;
  bool Available = false;
  std::string Id;
  std::string Detail;  // the network's configuration (JSON) from the plug-in

  AdsInformation() = default;
  // Available when state is 1.
  AdsInformation(std::string name, int state, std::string id, std::string detail);
};

class MediationInfo {
 public:
  // Asks the plug-in for its report and reads it; empty when the plug-in fails.
  static std::vector<AdsInformation> GetAdsInformation();
  // The first network with an ad ready, if any.
  static std::optional<AdsInformation> GetAvailableAdsInformation();

  // Reads a report: records split at "$$$", fields at "~~~" (empty pieces dropped):
  // [0] an integer, unused; [1] name; [2] state (-1 when not a number); [3] the
  // configuration JSON. A record that cannot be read is logged and skipped.
  static std::vector<AdsInformation> Parse(const std::string& report);
};
