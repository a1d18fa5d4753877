// Attribution SDK stand-in: events with string values, recorded to
// DataDir/"attribution.jsonl" (docs/sdk.md). The developer key is never written anywhere.
#pragma once
#include <map>
#include <string>

namespace sdk::attribution {

inline constexpr const char* kRecordFile = "attribution.jsonl";

void Init(const std::string& devKey, const std::string& appId);
bool IsInitialized();
void TrackEvent(const std::string& name, const std::map<std::string, std::string>& values);

}  // namespace sdk::attribution
