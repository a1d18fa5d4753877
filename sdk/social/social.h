// Social SDK stand-in: initialisation, app activation and app events, recorded to
// DataDir/"social.jsonl" (docs/sdk.md). Main thread only.
#pragma once
#include <functional>
#include <string>

namespace sdk::social {

inline constexpr const char* kRecordFile = "social.jsonl";
// Setting: false makes initialisation fail.
inline constexpr const char* kInitSetting = "social.init_succeeds";

bool IsInitialized();
// Starts initialisation; `onInit` runs on the main thread at the next frame, when
// IsInitialized() tells the outcome. `onVisibility(isGameShown)` is kept for SetGameShown.
void Init(std::function<void()> onInit, std::function<void(bool isGameShown)> onVisibility = {});
void ActivateApp();
// An app event with no value and no parameters.
void LogAppEvent(const std::string& name);
// The platform shows (true) or hides (false) the game: calls the kept visibility callback.
void SetGameShown(bool shown);

}  // namespace sdk::social
