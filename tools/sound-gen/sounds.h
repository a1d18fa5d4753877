// The game's sounds, each made from a recipe of the synthesiser. Loops (the engine and
// the two music tracks) join end to start without a click.
#pragma once
#include <string>
#include <vector>

#include "tools/sound-gen/synth.h"

namespace sound_gen {

struct Clip {
  std::string name;  // the file is name + ".wav"
  bool loop = false;
  Samples samples;
};

struct Recipe {
  const char* name;
  bool loop;
  Samples (*make)();
};

// Every sound of the game, in a fixed order.
const std::vector<Recipe>& Recipes();
Clip Render(const Recipe& recipe);

}  // namespace sound_gen
