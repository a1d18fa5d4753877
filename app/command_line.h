// The executable's command line.
#pragma once
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>

namespace app {

struct CommandLineError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct CommandLine {
  bool help = false;
  bool headless = false;
  std::optional<std::filesystem::path> dataDir;
  std::optional<std::filesystem::path> config;
  std::map<std::string, std::string> settings;  // --set KEY=VALUE
  long long frames = 0;                         // 0: until the player quits
  std::optional<std::filesystem::path> screenshot;

  // Throws CommandLineError naming the argument that is wrong.
  static CommandLine Parse(int argc, char** argv);
  static std::string Usage();
};

}  // namespace app
