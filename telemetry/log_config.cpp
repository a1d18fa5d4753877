/*
 * Turns every report switch back on, and registers that with the runtime's reset during static
 * initialisation.
 */
#include "telemetry/log_config.h"

#include "engine/core/runtime.h"

namespace Zembra {

void LogConfig::Reset() {
  LogAds = LogLevel = LogInApp = LogResource = LogTimeLoadGame = LogSessionMode = UpdateAccount = true;
}

namespace {
[[maybe_unused]] const bool logConfigRegistered = (engine::Runtime::OnReset([] { LogConfig::Reset(); }), true);
}  // namespace

}  // namespace Zembra
