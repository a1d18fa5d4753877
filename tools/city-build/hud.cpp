#include "tools/city-build/hud.h"

namespace city_build {

void BuildHud(engine::GameObject&, GamePlayController&) {}

}  // namespace city_build
