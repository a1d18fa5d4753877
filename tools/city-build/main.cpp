// city-build: reads the city's description and writes the gameplay scene file.
//   city-build [--assets DIR] DESCRIPTION OUTPUT
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>

#include "engine/core/runtime.h"
#include "engine/core/scene_file.h"
#include "tools/city-build/build_scene.h"
#include "tools/city-build/description.h"
#include "tools/city-build/level_report.h"
#include "tools/city-build/tool_args.h"

namespace {
const char* const kUsage =
    "usage: city-build [--assets DIR] DESCRIPTION OUTPUT\n"
    "  Builds the gameplay scene from the city's description (docs/city.md).\n"
    "  --assets DIR  where the templates the description names are found (default: assets)\n";
}  // namespace

int main(int argc, char** argv) {
  const city_build::ParsedArgs parsed = city_build::ParseToolArgs(argc, argv, "city-build", kUsage);
  // Without arguments to work with, the parser has already settled the exit status, and nothing is
  // loaded or written.
  if (!parsed.args) return parsed.exitCode;
  const city_build::ToolArgs& args = *parsed.args;
  const std::filesystem::path output = args.output;
  try {
    // The asset folder is set before the description is loaded and the scene built, since the
    // templates the description names are looked up there.
    engine::Assets::root(args.assets);
    const city_build::Description d = city_build::LoadDescription(args.description);
    const city_build::BuiltScene built = city_build::BuildScene(d);
    // The whole scene is turned into JSON in memory before the output is opened, so an error in
    // loading or building leaves an existing output file as it was.
    const engine::Json scene = city_build::SceneJson(*built.world, d.name);
    city_build::WriteSceneFile(output, scene);
    // Printed only once the file is written, so the report never announces a scene that failed.
    std::cout << city_build::LevelReport(d) << "city-build: wrote " << output.string() << "\n";
    engine::Runtime::Reset();
  } catch (const std::exception& e) {
    std::cerr << "city-build: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
