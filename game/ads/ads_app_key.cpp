/*
 * Declares the key's setting during static initialisation; AdsAppKey reads the setting's text anew
 * on each call.
 */
#include "game/ads/ads_app_key.h"

#include "engine/core/settings.h"

namespace {
[[maybe_unused]] const bool adsAppKeyDeclared =
    engine::Settings::Declare(kAdsAppKeySetting, "6b1d2a4f", "Ad-mediation application key: 8 hexadecimal digits");
}  // namespace

std::string AdsAppKey() { return engine::Settings::GetString(kAdsAppKeySetting); }
