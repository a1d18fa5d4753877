// Every test starts from an empty runtime and leaves one behind.
#pragma once
#include <gtest/gtest.h>

#include "engine/core/runtime.h"

namespace engine::testing {

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override { Runtime::Reset(); }
  void TearDown() override { Runtime::Reset(); }
};

}  // namespace engine::testing
