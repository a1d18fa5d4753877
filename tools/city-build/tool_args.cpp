/*
 * Reads the option and the two paths in one pass and returns either the filled arguments or an
 * exit code; each refusal goes through `fail`, which prints the usage.
 */
#include "tools/city-build/tool_args.h"

#include <iostream>
#include <vector>

namespace city_build {

ParsedArgs ParseToolArgs(int argc, char** argv, const std::string& tool, const std::string& usage) {
  auto fail = [&](int code) {
    std::cerr << usage;
    return ParsedArgs{std::nullopt, code};
  };
  ToolArgs a;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") return fail(0);
    if (arg == "--assets") {
      // The increment steps onto the option's value; a trailing --assets ends with 2 instead of
      // reading past the arguments.
      if (++i >= argc) return fail(2);
      a.assets = argv[i];
    } else if (!arg.empty() && arg[0] == '-') {
      std::cerr << tool << ": unknown option " << arg << "\n";
      return fail(2);
    } else {
      files.push_back(arg);
    }
  }
  if (files.size() != 2) return fail(2);
  a.description = files[0];
  a.output = files[1];
  return {a, 0};
}

}  // namespace city_build
