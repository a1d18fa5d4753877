// The ad tests' view of the mediation: its events written down in order, and the
// stand-ins' record files read back.
#pragma once
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "sdk/ads/mediation.h"

namespace ads_testing {

// The "name" of every {"kind": "event"} record in a stand-in's record file, and the
// records themselves.
inline std::vector<nlohmann::json> EventRecords(const std::filesystem::path& file) {
  std::vector<nlohmann::json> events;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    const nlohmann::json j = nlohmann::json::parse(line);
    if (j.value("kind", "") == "event") events.push_back(j);
  }
  return events;
}
inline std::vector<std::string> EventNames(const std::filesystem::path& file) {
  std::vector<std::string> names;
  for (const nlohmann::json& j : EventRecords(file)) names.push_back(j["name"]);
  return names;
}

// Writes down the mediation's events by name, in the order they arrive.
class EventLog {
 public:
  EventLog() {
    auto& e = sdk::ads::Mediation::events();
    Note(e.rewardedVideoAdOpened, "rewarded opened");
    Note(e.rewardedVideoAdClosed, "rewarded closed");
    subs_.On(e.rewardedVideoAvailabilityChanged, [this](bool a) { names.push_back(a ? "available" : "unavailable"); });
    Note(e.rewardedVideoAdStarted, "rewarded started");
    Note(e.rewardedVideoAdEnded, "rewarded ended");
    subs_.On(e.rewardedVideoAdRewarded, [this](const sdk::ads::Placement&) { names.push_back("rewarded"); });
    subs_.On(e.rewardedVideoAdShowFailed,
             [this](const sdk::ads::AdError& err) { names.push_back("rewarded show failed: " + err.description); });
    Note(e.interstitialAdReady, "interstitial ready");
    subs_.On(e.interstitialAdLoadFailed,
             [this](const sdk::ads::AdError& err) { names.push_back("interstitial load failed: " + err.description); });
    Note(e.interstitialAdShowSucceeded, "interstitial show succeeded");
    subs_.On(e.interstitialAdShowFailed,
             [this](const sdk::ads::AdError& err) { names.push_back("interstitial show failed: " + err.description); });
    Note(e.interstitialAdClicked, "interstitial clicked");
    Note(e.interstitialAdOpened, "interstitial opened");
    Note(e.interstitialAdClosed, "interstitial closed");
  }
  ~EventLog() { subs_.RemoveAll(); }
  std::vector<std::string> names;

 private:
  void Note(sdk::ads::AdEvent<>& event, const char* name) {
    subs_.On(event, [this, name] { names.push_back(name); });
  }
  sdk::ads::AdSubscriptions subs_;
};

}  // namespace ads_testing
