/*
 * Answers no, so callers do the work on their own thread.
 */
#include "engine/core/threads.h"

namespace engine {

bool CanStartThreads() { return false; }

}  // namespace engine
