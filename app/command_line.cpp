#include "app/command_line.h"

#include <sstream>

#include "engine/core/settings.h"

namespace app {

namespace {
std::string Value(int& i, int argc, char** argv) {
  const std::string flag = argv[i];
  if (i + 1 >= argc) throw CommandLineError(flag + " needs a value");
  return argv[++i];
}
}  // namespace

CommandLine CommandLine::Parse(int argc, char** argv) {
  CommandLine c;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      c.help = true;
    } else if (a == "--headless") {
      c.headless = true;
    } else if (a == "--data-dir") {
      c.dataDir = Value(i, argc, argv);
    } else if (a == "--config") {
      c.config = Value(i, argc, argv);
    } else if (a == "--set") {
      const std::string kv = Value(i, argc, argv);
      const auto eq = kv.find('=');
      if (eq == std::string::npos || eq == 0) throw CommandLineError("--set expects KEY=VALUE, got \"" + kv + "\"");
      c.settings[kv.substr(0, eq)] = kv.substr(eq + 1);
    } else if (a == "--frames") {
      const std::string v = Value(i, argc, argv);
      try {
        std::size_t used = 0;
        c.frames = std::stoll(v, &used);
        if (used != v.size() || c.frames < 0) throw std::invalid_argument(v);
      } catch (const std::exception&) {
        throw CommandLineError("--frames expects a whole number of frames, got \"" + v + "\"");
      }
    } else if (a == "--screenshot") {
      c.screenshot = Value(i, argc, argv);
    } else {
      throw CommandLineError("unknown argument \"" + a + "\" (see --help)");
    }
  }
  return c;
}

std::string CommandLine::Usage() {
  std::ostringstream o;
  o << "Usage: errand-city [options]\n\n"
       "  --help               this text\n"
       "  --headless           no window and no sound device (tests, CI, the autopilot)\n"
       "  --data-dir DIR       where progress, the telemetry queue and the log are kept\n"
       "                       (default $XDG_DATA_HOME/errand-city)\n"
       "  --config FILE        the settings file (default $XDG_CONFIG_HOME/errand-city/settings.json)\n"
       "  --set KEY=VALUE      override one setting (repeatable)\n"
       "  --frames N           stop after N frames\n"
       "  --screenshot FILE    draw a few frames, save them as a PNG and stop\n\n"
       "Settings (file < environment ERRAND_KEY < --set):\n";
  for (auto& d : engine::Settings::declarations())
    o << "  " << d.key << " (default \"" << d.defaultValue << "\"): " << d.help << "\n";
  return o.str();
}

}  // namespace app
