// zembra-send's command line: options and the LogManager calls to make, in order.
#pragma once
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace zembra_send {

// A bad command line; the message names the argument.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct CommandLine {
  std::string url;  // empty: the setting telemetry.url
  std::string dataDir;
  double waitSession = 5;                    // seconds
  double linger = 1;                         // seconds
  bool help = false;                         // --help: print the usage and do nothing else
  std::vector<std::function<void()>> calls;  // the LogManager calls, in the order given
};

extern const char* const kUsage;

// Throws UsageError.
CommandLine Parse(const std::vector<std::string>& args);

}  // namespace zembra_send
