// The ad-mediation application key: a setting ("ads.app_key", 8 hexadecimal digits)
// that both ad managers read when they are built. docs/ads.md.
#pragma once
#include <string>

inline constexpr const char* kAdsAppKeySetting = "ads.app_key";

std::string AdsAppKey();
