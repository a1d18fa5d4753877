/*
 * Turns the plug-in's text report into a list of networks with one ad id each. Parse cuts the
 * report into records and fields, ReadConfig reads the JSON field, and the id comes from a direct
 * member, else from a demand group, else is "default". The reading helpers throw on a wrong type
 * and Parse catches per record, so a bad record costs only itself. The order of records matters,
 * because a running count shares the demand-group instances out among them.
 */
#include "game/ads/mediation_info.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/json_read.h"

#include "engine/core/log.h"
#include "sdk/ads/ads_information_plugin.h"

namespace {

using nlohmann::json;

struct DemandGroup {
  std::string demandGroupName;
  std::vector<std::string> instances;
};

// A network's configuration as the plug-in writes it; every member may be absent.
struct NetworkConfig {
  // JSON names are case-sensitive, so placementId and PlacementId are two separate members. Parse
  // tries these five in the order listed.
  std::optional<std::string> placementId, PlacementId, adUnitId, zoneId, unitId;
  std::vector<DemandGroup> rewardedVideo, interstitial;  // controllerConfig.instancesMap
};

// Absent and null both give no value, while empty text counts as a value; another type throws and
// so drops the whole record.
std::optional<std::string> OptionalText(const json& object, const char* name) {
  const auto it = object.find(name);
  if (it == object.end() || it->is_null()) return std::nullopt;
  if (!it->is_string()) throw std::runtime_error(std::string("\"") + name + "\" is not text");
  return it->get<std::string>();
}

// The pointer leads into the caller's JSON value and is valid only while that value lives
// unchanged.
const json* OptionalObject(const json& object, const char* name) {
  const auto it = object.find(name);
  if (it == object.end() || it->is_null()) return nullptr;
  if (!it->is_object()) throw std::runtime_error(std::string("\"") + name + "\" is not an object");
  return &*it;
}

std::vector<DemandGroup> DemandGroups(const json& instancesMap, const char* name) {
  std::vector<DemandGroup> groups;
  const auto it = instancesMap.find(name);
  if (it == instancesMap.end() || it->is_null()) return groups;
  if (!it->is_array()) throw std::runtime_error(std::string("\"") + name + "\" is not a list");
  for (const json& g : *it) {
    if (!g.is_object()) throw std::runtime_error(std::string("an entry of \"") + name + "\" is not an object");
    DemandGroup group;
    group.demandGroupName = OptionalText(g, "demandGroupName").value_or("");
    if (const auto inst = g.find("instances"); inst != g.end() && !inst->is_null()) {
      if (!inst->is_array()) throw std::runtime_error("\"instances\" is not a list");
      for (const json& i : *inst) {
        if (!i.is_string()) throw std::runtime_error("an instance is not text");
        group.instances.push_back(i.get<std::string>());
      }
    }
    groups.push_back(std::move(group));
  }
  return groups;
}

NetworkConfig ReadConfig(const std::string& text) {
  json j;
  try {
    j = engine::ReadJson(text);
  } catch (const engine::JsonReadError& e) {
    throw std::runtime_error(std::string("the configuration is not JSON: ") + e.what());
  }
  // find on a JSON array or number just returns end(), so without this test such a configuration
  // would pass as one with every member absent.
  if (!j.is_object()) throw std::runtime_error("the configuration is not a JSON object");
  NetworkConfig c;
  c.placementId = OptionalText(j, "placementId");
  c.PlacementId = OptionalText(j, "PlacementId");
  c.adUnitId = OptionalText(j, "adUnitId");
  c.zoneId = OptionalText(j, "zoneId");
  c.unitId = OptionalText(j, "unitId");
  // A missing object at either level leaves both lists empty, which is not an error.
  if (const json* controller = OptionalObject(j, "controllerConfig"))
    if (const json* map = OptionalObject(*controller, "instancesMap")) {
      c.rewardedVideo = DemandGroups(*map, "rewardedVideo");
      c.interstitial = DemandGroups(*map, "interstitial");
    }
  return c;
}

// The separator must not be empty, or start would never advance. Dropping empty pieces shifts
// later ones to the left: "1~~~~~~1~~~{}" split at "~~~" gives three fields, not four, so Parse
// refuses that record.
std::vector<std::string> SplitDroppingEmpty(const std::string& text, const std::string& separator) {
  std::vector<std::string> pieces;
  std::string::size_type start = 0;
  while (start <= text.size()) {
    const auto end = text.find(separator, start);
    const std::string piece = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!piece.empty()) pieces.push_back(piece);
    if (end == std::string::npos) break;
    start = end + separator.size();
  }
  return pieces;
}

// Empty text is blank too, since all_of is true for an empty range.
bool Blank(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c); });
}

// The whole field must be a decimal integer.
std::optional<int> ParseInt(const std::string& text) {
  // stoi stops at the first character that does not fit, so "3x" is caught by comparing used with
  // the length. Text without digits or out of range throws and ends as no value.
  try {
    std::size_t used = 0;
    const int n = std::stoi(text, &used);
    if (used == text.size()) return n;
  } catch (const std::exception&) {
  }
  return std::nullopt;
}

}  // namespace

AdsInformation::AdsInformation(std::string name, int state, std::string id, std::string detail)
    : Name(std::move(name)), Available(state == 1), Id(std::move(id)), Detail(std::move(detail)) {}

std::vector<AdsInformation> MediationInfo::GetAdsInformation() {
  std::string report;
  // A plug-in failure is logged and gives an empty list, which callers cannot tell from a report
  // without networks.
  try {
    report = tarvik::mediationinfo::AdsInformation().GetAdsInformation();
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("MediationInfo: ") + e.what());
    return {};
  }
  return Parse(report);
}

std::optional<AdsInformation> MediationInfo::GetAvailableAdsInformation() {
  // The loop keeps the temporary vector alive, and moving out of an element is fine because the
  // vector is discarded on return.
  for (AdsInformation& info : GetAdsInformation())
    if (info.Available) return std::move(info);
  return std::nullopt;
}

std::vector<AdsInformation> MediationInfo::Parse(const std::string& report) {
  std::vector<AdsInformation> result;
  std::size_t instancesTaken = 0;  // records that took their id from a demand group
  for (const std::string& record : SplitDroppingEmpty(report, "$$$")) {
    try {
      const std::vector<std::string> fields = SplitDroppingEmpty(record, "~~~");
      if (fields.size() < 4)
        throw std::runtime_error("record \"" + record + "\" has " + std::to_string(fields.size()) +
                                 " fields, expected 4");
      if (!ParseInt(fields[0]))
        throw std::runtime_error("record \"" + record + "\": the first field is not an integer");
      // An unreadable state does not drop the record; -1 just makes the network unavailable.
      const int state = ParseInt(fields[2]).value_or(-1);
      const NetworkConfig config = ReadConfig(fields[3]);
      std::optional<std::string> id = config.placementId;
      // The first member present wins, even a blank one; a blank id then falls through to the
      // demand group below.
      for (const auto* other : {&config.PlacementId, &config.adUnitId, &config.zoneId, &config.unitId})
        if (!id) id = *other;
      if (!id || Blank(*id)) {
        id.reset();
        // The count indexes each record's own first group and grows only when used. If three
        // records without an id each list "a" and "b", the first gets "a", the second "b", and the
        // third "default".
        if (!config.rewardedVideo.empty() && instancesTaken < config.rewardedVideo.front().instances.size())
          id = config.rewardedVideo.front().instances[instancesTaken++];
        if (!id || Blank(*id)) id = "default";
      }
      result.emplace_back(fields[1], state, *id, fields[3]);
    } catch (const std::exception& e) {
      engine::Log::Error(std::string("GetAdsInformation: ") + e.what());
    }
  }
  return result;
}
