// The stand-ins' records: one JSON object per line, appended to a file in the data
// directory, each with "time" (milliseconds since 1970, UTC). Safe from any thread.
#pragma once
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

namespace sdk {

class RecordFile {
 public:
  // Appends `record` plus "time" to DataDir::path()/fileName. A failure to write is
  // logged as a warning; the caller goes on.
  static void Append(const std::string& fileName, nlohmann::json record);
  static std::filesystem::path PathOf(const std::string& fileName);
};

}  // namespace sdk
