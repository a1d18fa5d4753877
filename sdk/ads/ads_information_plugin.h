// The makers' ad plug-in class that reports the mediation's networks, here built from
// the stand-in's inventory. The report is a text of records:
//   index~~~name~~~state~~~configuration JSON$$$   (one record per network)
// state is 1 when the network has ads to give, 0 otherwise; the configuration carries
// the network's ad unit id as "placementId" when the inventory names one.
#pragma once
#include <string>
#include <vector>

#include "sdk/ads/inventory.h"

namespace tarvik::mediationinfo {

class AdsInformation {
 public:
  // Throws sdk::ads::InventoryError when the inventory setting is unreadable.
  std::string GetAdsInformation() const;
  static std::string Report(const std::vector<sdk::ads::Network>& networks);
};

}  // namespace tarvik::mediationinfo
