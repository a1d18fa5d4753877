// The scenes of the build: the start street built in code, and the gameplay scene that
// the city builder writes at build time (present once it has been built).
#pragma once
#include <string>

namespace app {

inline const std::string kGamePlayScene = "GamePlay";
inline const std::string kStartScene = "Start";

void AddScenesToBuild();
// The scene to open first: `requested` when given, else the gameplay scene when it has
// been built, else the start street. Throws std::runtime_error naming the problem for an
// unknown scene or a gameplay scene that has not been built.
std::string FirstScene(const std::string& requested);

}  // namespace app
