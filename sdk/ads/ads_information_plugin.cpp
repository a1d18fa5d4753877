/*
 * Turns the ad networks of the settings into one string, where a network's index is its position
 * in the waterfall order.
 */
#include "sdk/ads/ads_information_plugin.h"

#include <nlohmann/json.hpp>

namespace tarvik::mediationinfo {

std::string AdsInformation::GetAdsInformation() const { return Report(sdk::ads::Inventory::FromSettings().networks); }

std::string AdsInformation::Report(const std::vector<sdk::ads::Network>& networks) {
  std::string report;
  for (std::size_t i = 0; i < networks.size(); ++i) {
    const sdk::ads::Network& n = networks[i];
    nlohmann::json config = nlohmann::json::object();
    // Without an id the object stays empty and is written as {}.
    if (!n.id.empty()) config["placementId"] = n.id;
    report += std::to_string(i) + "~~~" + n.name + "~~~" + (n.fill ? "1" : "0") + "~~~" + config.dump() + "$$$";
  }
  return report;
}

}  // namespace tarvik::mediationinfo
