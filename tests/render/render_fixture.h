// A runtime with the headless display open: the frame's systems run, nothing is drawn.
// Tests that read draw counts or overlay passes use DrawnHeadlessTest, where the cameras
// and the overlay passes run all the same.
#pragma once
#include "support/engine_test_fixture.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/platform.h"

namespace engine::testing {

class HeadlessTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    DisplayOptions o;
    o.drawHeadless = drawHeadless_;
    Display::Init(o);
  }
  void TearDown() override {
    Display::Shutdown();
    EngineTest::TearDown();
  }
  bool drawHeadless_ = false;
};

class DrawnHeadlessTest : public HeadlessTest {
 protected:
  DrawnHeadlessTest() { drawHeadless_ = true; }
};

}  // namespace engine::testing
