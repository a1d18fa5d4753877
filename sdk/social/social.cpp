/*
 * Records social calls as JSON lines and simulates the platform's initialisation. Init keeps the
 * visibility callback at once but posts the outcome to the runtime, so IsInitialized can change
 * only when that task runs. SetGameShown needs just the kept callback, and a runtime reset
 * replaces the whole state.
 */
#include "sdk/social/social.h"

#include <nlohmann/json.hpp>

#include "engine/core/runtime.h"
#include "engine/core/settings.h"
#include "sdk/record_file.h"

namespace sdk::social {

namespace {
[[maybe_unused]] const bool socialDeclared = engine::Settings::Declare(
    kInitSetting, "true", "Whether the social stand-in's initialisation succeeds", engine::Settings::Type::Bool);

struct State {
  bool initialized = false;
  std::function<void(bool)> onVisibility;
};
State state;
[[maybe_unused]] const bool registered = (engine::Runtime::OnReset([] { state = State{}; }), true);

void Record(nlohmann::json record) { RecordFile::Append(kRecordFile, std::move(record)); }
}  // namespace

bool IsInitialized() { return state.initialized; }

void Init(std::function<void()> onInit, std::function<void(bool)> onVisibility) {
  // An empty callback leaves an earlier one in place.
  if (onVisibility) state.onVisibility = std::move(onVisibility);
  // Read now, so changing the setting later does not alter a pending initialisation.
  const bool succeeds = engine::Settings::GetBool(kInitSetting);
  engine::Runtime::Post([onInit = std::move(onInit), succeeds] {
    // A later failing Init does not undo an earlier success.
    state.initialized = state.initialized || succeeds;
    Record({{"kind", "init"}, {"success", succeeds}});
    if (onInit) onInit();
  });
}

void ActivateApp() { Record({{"kind", "activate_app"}}); }

void LogAppEvent(const std::string& name) { Record({{"kind", "app_event"}, {"name", name}}); }

void SetGameShown(bool shown) {
  if (state.onVisibility) state.onVisibility(shown);
}

}  // namespace sdk::social
