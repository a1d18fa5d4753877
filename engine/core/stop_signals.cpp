/*
 * Turns two termination signals into a number that other code polls. The handler only stores a
 * sig_atomic_t, because little else is allowed there.
 */
#include "engine/core/stop_signals.h"

#include <csignal>

namespace engine {
namespace {

volatile std::sig_atomic_t stopSignal = 0;

extern "C" void NoteStopSignal(int signal) { stopSignal = signal; }

}  // namespace

void StopSignals::Install() {
  struct sigaction action {};
  action.sa_handler = NoteStopSignal;
  sigemptyset(&action.sa_mask);
  // SA_RESTART resumes many interrupted system calls instead of failing with EINTR.
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
}

int StopSignals::Received() { return stopSignal; }

}  // namespace engine
