/*
 * Declares the ad key as a checked text setting during static initialisation and looks it up on
 * each call.
 */
#include "game/ads/ads_app_key.h"

#include <algorithm>
#include <cctype>

#include "engine/core/settings.h"

namespace {
// Returns an empty string for a valid key, otherwise the expected form. The unsigned char keeps
// isxdigit defined for bytes above 127.
std::string CheckKey(const std::string& key) {
  const bool hex =
      key.size() == 8 && std::all_of(key.begin(), key.end(), [](unsigned char c) { return std::isxdigit(c) != 0; });
  return hex ? std::string() : std::string("8 hexadecimal digits");
}

[[maybe_unused]] const bool adsAppKeyDeclared =
    engine::Settings::Declare(kAdsAppKeySetting, "6b1d2a4f", "Ad-mediation application key: 8 hexadecimal digits",
                              engine::Settings::Type::Text, CheckKey);
}  // namespace

std::string AdsAppKey() { return engine::Settings::GetString(kAdsAppKeySetting); }
