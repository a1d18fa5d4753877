// Tests start from an empty runtime and advance it in frames of 1/64 s, a binary
// fraction, so that elapsed times add up exactly.
#pragma once
#include <gtest/gtest.h>

#include <cmath>

#include "support/engine_test_fixture.h"
#include "support/expect_near.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace engine::tween::testing {

inline constexpr float kFrame = 1.0f / 64;

class TweenTest : public engine::testing::EngineTest {
 protected:
  static Transform& Make(const char* name, Vector3 position = {0, 0, 0}) {
    Transform& t = GameObject::Create(name).transform();
    t.position(position);
    return t;
  }
  // Advances `seconds` in whole frames.
  static void Run(float seconds, float frame = kFrame) {
    Runtime::StepFrames(static_cast<int>(std::lround(seconds / frame)), frame);
  }
};

using engine::testing::ExpectNear;

}  // namespace engine::tween::testing
