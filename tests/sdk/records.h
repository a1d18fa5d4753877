// A data directory of its own per test, and the stand-ins' record files read back.
#pragma once
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/engine_test_fixture.h"
#include "engine/core/settings.h"
#include "sdk/record_file.h"

namespace sdktest {

class SdkTest : public engine::testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    char pattern[] = "/tmp/sdk-tests-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    engine::DataDir::path(dir_);
  }
  void TearDown() override {
    EngineTest::TearDown();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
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
  std::filesystem::path dir_;
};

}  // namespace sdktest
