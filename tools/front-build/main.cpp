// front-build: reads the city's description and writes the loading and home scenes.
//   front-build [--assets DIR] DESCRIPTION OUTPUT_DIR
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/core/scene_file.h"
#include "tools/city-build/build_scene.h"
#include "tools/front-build/front_scenes.h"

namespace {
int Usage() {
  std::cerr << "usage: front-build [--assets DIR] DESCRIPTION OUTPUT_DIR\n"
               "  Writes Loading.json and Home.json into OUTPUT_DIR.\n"
               "  --assets DIR  where the templates are found (default: assets)\n";
  return 2;
}

void Write(engine::GameObject& world, const std::string& name, const std::filesystem::path& dir) {
  const std::filesystem::path file = dir / (name + ".json");
  city_build::WriteSceneFile(file, city_build::SceneJson(world, name));
  std::cout << "front-build: wrote " << file.string() << "\n";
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
      std::cerr << "front-build: unknown option " << arg << "\n";
      return Usage();
    } else {
      files.push_back(arg);
    }
  }
  if (files.size() != 2) return Usage();
  try {
    engine::Assets::root(assets);
    const city_build::Description d = city_build::LoadDescription(files[0]);
    Write(front_build::BuildLoadingScene(d), front_build::kLoadingScene, files[1]);
    engine::Runtime::Reset();
    Write(front_build::BuildHomeScene(d), front_build::kHomeScene, files[1]);
    engine::Runtime::Reset();
  } catch (const std::exception& e) {
    std::cerr << "front-build: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
