// The HUD's requests to the ad manager.
#pragma once
#include <functional>
#include <string>

// A rewarded video for `placement` at the stored level; `reward` runs only after a
// completed video.
void Show_Rewarded_Video(const std::string& placement, std::function<void()> reward);
// Whether an ad covers the screen now: what lies under it cannot be seen.
bool Ad_On_Screen();
