// How a surface looks: a colour, lit or unlit, opaque or blended with its alpha.
// A plain value: swap a renderer's look by assigning another material to it.
#pragma once
#include "engine/core/math.h"

namespace engine {

struct Material {
  Color color;               // alpha is used when transparent
  bool lit = true;           // false: the colour as is, no light
  bool transparent = false;  // drawn after opaque objects, blended, far to near
  bool operator==(const Material&) const = default;
};

}  // namespace engine
