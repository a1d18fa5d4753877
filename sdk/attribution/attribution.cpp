/*
 * Turns attribution calls into JSON records appended through RecordFile, and keeps one
 * process-wide flag that Init sets and a runtime reset clears; TrackEvent writes its record
 * whether or not Init has run.
 */
#include "sdk/attribution/attribution.h"

#include <nlohmann/json.hpp>

#include "engine/core/runtime.h"
#include "sdk/record_file.h"

namespace sdk::attribution {

namespace {
bool initialized = false;
// Registered during static initialisation, so no caller has to set up the reset.
[[maybe_unused]] const bool attributionRegistered = (engine::Runtime::OnReset([] { initialized = false; }), true);
}  // namespace

void Init(const std::string& devKey, const std::string& appId) {
  initialized = true;
  // The key is a secret: only whether one was given is kept.
  RecordFile::Append(kRecordFile, {{"kind", "init"}, {"appId", appId}, {"devKeyGiven", !devKey.empty()}});
}

bool IsInitialized() { return initialized; }

void TrackEvent(const std::string& name, const std::map<std::string, std::string>& values) {
  RecordFile::Append(kRecordFile, {{"kind", "event"}, {"name", name}, {"values", values}});
}

}  // namespace sdk::attribution
