// The sdk's tests: a data directory of its own per test, and the stand-ins' record
// files read back.
#pragma once
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "sdk/record_file.h"
#include "support/data_dir.h"
#include "support/engine_test_fixture.h"

namespace sdktest {

class SdkTest : public engine::testing::EngineTest {
 protected:
  // Every record of the file, without its time (checked to be there).
  static std::vector<nlohmann::json> Records(const std::string& file) {
    std::vector<nlohmann::json> out;
    std::ifstream in(sdk::RecordFile::PathOf(file));
    for (std::string line; std::getline(in, line);) {
      nlohmann::json record = nlohmann::json::parse(line);
      EXPECT_TRUE(record["time"].is_number_integer()) << line;
      record.erase("time");
      out.push_back(std::move(record));
    }
    return out;
  }
  engine::testing::TempDataDir dir_;
};

}  // namespace sdktest
