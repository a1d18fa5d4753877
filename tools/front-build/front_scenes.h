// The scenes around the driving: the loading scene that opens the game and the home
// screen, each built under one inactive root (its children become the scene's objects).
#pragma once
#include "engine/core/game_object.h"
#include "tools/city-build/description.h"

namespace front_build {

inline constexpr const char* kLoadingScene = "Loading";
inline constexpr const char* kHomeScene = "Home";

engine::GameObject& BuildLoadingScene(const city_build::Description& d);
engine::GameObject& BuildHomeScene(const city_build::Description& d);

// Panels of the home screen built by files of their own, under the home canvas; each
// returns its panel (inactive) so that the home screen's buttons can open it.
engine::GameObject& BuildSettingsPanel(engine::GameObject& canvas);
engine::GameObject& BuildLevelSelectPanel(engine::GameObject& canvas, const city_build::Description& d);

}  // namespace front_build
