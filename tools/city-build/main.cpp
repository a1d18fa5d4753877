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

namespace {
int Usage() {
  std::cerr << "usage: city-build [--assets DIR] DESCRIPTION OUTPUT\n"
               "  Builds the gameplay scene from the city's description (docs/city.md).\n"
               "  --assets DIR  where the templates the description names are found (default: assets)\n";
  return 2;
}
}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path assets = "assets";
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      Usage();
      return 0;
    }
    if (arg == "--assets") {
      if (++i >= argc) return Usage();
      assets = argv[i];
    } else if (!arg.empty() && arg[0] == '-') {
      std::cerr << "city-build: unknown option " << arg << "\n";
      return Usage();
    } else {
      files.push_back(arg);
    }
  }
  if (files.size() != 2) return Usage();
  const std::filesystem::path output = files[1];
  try {
    engine::Assets::root(assets);
    const city_build::Description d = city_build::LoadDescription(files[0]);
    const city_build::BuiltScene built = city_build::BuildScene(d);
    const engine::Json scene = city_build::SceneJson(*built.world, d.name);
    city_build::WriteSceneFile(output, scene);
    std::cout << city_build::LevelReport(d) << "city-build: wrote " << output.string() << "\n";
    engine::Runtime::Reset();
  } catch (const std::exception& e) {
    std::cerr << "city-build: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
