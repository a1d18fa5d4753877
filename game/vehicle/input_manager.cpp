#include "game/vehicle/input_manager.h"

#include "engine/core/runtime.h"

namespace {
[[maybe_unused]] const bool reset_registered =
    (engine::Runtime::OnReset([] { InputManager::IS_LOOP_INPUT = true; }), true);
}  // namespace
