// A runtime with the headless display open: the frame's systems run, nothing is drawn.
#pragma once
#include "../core/engine_test_fixture.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/platform.h"

namespace engine::testing {

class HeadlessTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Display::Init({});
  }
  void TearDown() override {
    Display::Shutdown();
    EngineTest::TearDown();
  }
};

}  // namespace engine::testing
