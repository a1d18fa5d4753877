// front-build: reads the city's description and writes the loading and home scenes.
//   front-build [--assets DIR] DESCRIPTION OUTPUT_DIR
#include <filesystem>
#include <iostream>
#include <string>

#include "engine/core/runtime.h"
#include "engine/core/scene_file.h"
#include "tools/city-build/build_scene.h"
#include "tools/city-build/tool_args.h"
#include "tools/front-build/front_scenes.h"

namespace {
const char* const kUsage =
    "usage: front-build [--assets DIR] DESCRIPTION OUTPUT_DIR\n"
    "  Writes Loading.json and Home.json into OUTPUT_DIR.\n"
    "  --assets DIR  where the templates are found (default: assets)\n";

// The same name serves as the scene's name in the JSON and as the file's stem, so the two cannot
// drift apart.
void Write(engine::GameObject& world, const std::string& name, const std::filesystem::path& dir) {
  const std::filesystem::path file = dir / (name + ".json");
  city_build::WriteSceneFile(file, city_build::SceneJson(world, name));
  std::cout << "front-build: wrote " << file.string() << "\n";
}
}  // namespace

int main(int argc, char** argv) {
  const city_build::ParsedArgs parsed = city_build::ParseToolArgs(argc, argv, "front-build", kUsage);
  // No arguments means the parser has already settled the run; its exit code is passed on.
  if (!parsed.args) return parsed.exitCode;
  const city_build::ToolArgs& args = *parsed.args;
  try {
    // Set before the description is loaded and the scenes are built, so that lookups in either use
    // the chosen directory.
    engine::Assets::root(args.assets);
    const city_build::Description d = city_build::LoadDescription(args.description);
    Write(front_build::BuildLoadingScene(d), front_build::kLoadingScene, args.output);
    // Clears the first scene's objects before the second is built; the reference to its World must
    // not be used after this.
    engine::Runtime::Reset();
    Write(front_build::BuildHomeScene(d), front_build::kHomeScene, args.output);
    engine::Runtime::Reset();
  } catch (const std::exception& e) {
    std::cerr << "front-build: " << e.what() << "\n";
    // A failure in the home scene leaves a Loading.json already written in place.
    return 1;
  }
  return 0;
}
