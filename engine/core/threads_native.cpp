/*
 * Answers yes, so callers may start threads of their own.
 */
#include "engine/core/threads.h"

namespace engine {

bool CanStartThreads() { return true; }

}  // namespace engine
