// The executable's command line.
#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>

#include "game/economy/level_count.h"

namespace app {

struct CommandLineError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct CommandLine {
  bool help = false;
  bool version = false;
  bool headless = false;
  std::optional<std::filesystem::path> dataDir;
  std::optional<std::filesystem::path> config;
  std::map<std::string, std::string> settings;  // --set KEY=VALUE
  long long frames = 0;                         // 0: until the player quits
  std::optional<std::filesystem::path> screenshot;
  std::optional<std::filesystem::path> poseLog;  // the drawn car's position a frame
  std::optional<std::string> scene;              // empty: the game's first scene
  std::optional<int> level;                      // stored as the current level before the first scene
  bool autoplay = false;
  std::optional<int> through;             // with --autoplay: go on level after level up to this one
  std::string autoplayStyle = "precise";  // "precise", "keys" (as a keyboard player) or "guided"
  std::optional<double> maxSeconds;       // game time
  bool resultJson = false;
  std::optional<std::uint32_t> seed;
  bool validateLevels = false;
  std::optional<std::filesystem::path> record;  // write the run to this file at the end
  std::optional<std::filesystem::path> replay;  // play this recorded run back

  // Throws CommandLineError naming the argument that is wrong.
  static CommandLine Parse(int argc, char** argv);
  static std::string Usage();
};

}  // namespace app
