/*
 * Adds up frame times and prints their mean once `every` of them are in, then begins a new group;
 * until Start has read the setting, `every` is 0 and Frame returns at once.
 */
#include "engine/core/frame_log.h"

#include <cstdio>

#include "engine/core/settings.h"

namespace engine::FrameLog {
namespace {

[[maybe_unused]] const bool kDeclared = Settings::Declare(
    "display.frame_log", "0", "Print the mean frame time every this many frames (0: never)", Settings::Type::Int);

int every = 0, counted = 0;
double sum = 0;

}  // namespace

void Start() {
  every = Settings::GetInt("display.frame_log");
  counted = 0;
  sum = 0;
}

void Frame(double ms) {
  if (every <= 0) return;
  sum += ms;
  if (++counted < every) return;
  std::printf("frame ms: %.2f (%d frames)\n", sum / counted, counted);
  std::fflush(stdout);
  counted = 0;
  sum = 0;
}

}  // namespace engine::FrameLog
