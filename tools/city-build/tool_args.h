// The command line the scene builders share: [--assets DIR] DESCRIPTION OUTPUT.
#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace city_build {

struct ToolArgs {
  std::filesystem::path assets = "assets";
  std::filesystem::path description, output;
};

// The arguments, or the exit code when there is nothing to build: 0 after --help, 2
// after a wrong argument (the usage is printed on standard error either way).
struct ParsedArgs {
  std::optional<ToolArgs> args;
  int exitCode = 0;
};
ParsedArgs ParseToolArgs(int argc, char** argv, const std::string& tool, const std::string& usage);

}  // namespace city_build
