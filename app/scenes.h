// The scenes of the build: the start street built in code, and the loading, home and
// gameplay scenes that the builders write at build time (present once built).
#pragma once
#include <string>

namespace app {

inline const std::string kLoadingScene = "Loading";
inline const std::string kHomeScene = "Home";
inline const std::string kGamePlayScene = "GamePlay";
inline const std::string kStartScene = "Start";

void AddScenesToBuild();
// The scene to open first: `requested` when given; else the gameplay scene when a level
// was asked for; else the loading scene, the gameplay scene or the start street, the
// first of them that has been built. Throws std::runtime_error naming the problem for an
// unknown scene or one that has not been built.
std::string FirstScene(const std::string& requested, bool levelGiven = false);

}  // namespace app
