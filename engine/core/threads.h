// Whether this platform can start threads: the desktop can; the browser build has none
// (threads there would need a cross-origin isolated page). Code with a thread of its own
// does that work on the calling thread instead.
#pragma once

namespace engine {

bool CanStartThreads();

}  // namespace engine
