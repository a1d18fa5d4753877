// Layers 0..31 with names, and masks of layers for ray casts and cameras.
#pragma once
#include <cstdint>
#include <string>

#include "engine/core/reflection.h"

namespace engine {

class Layers {
 public:
  static constexpr int kDefault = 0, kIgnoreRaycast = 2, kUI = 5;
  // -1 for an unknown name.
  static int NameToLayer(const std::string& name);
  static std::string LayerToName(int layer);
  // Names a layer (the game's own layers are named at start).
  static void Define(int layer, const std::string& name);
  // A layer given as its number or its name; throws FieldError otherwise.
  static int Read(const Json& j);
};

struct LayerMask {
  std::uint32_t value = ~0u;
  bool Contains(int layer) const { return layer >= 0 && layer < 32 && (value >> layer) & 1u; }
  static LayerMask Of(std::initializer_list<int> layers) {
    LayerMask m{0};
    for (int l : layers) m.value |= 1u << l;
    return m;
  }
  static LayerMask GetMask(std::initializer_list<const char*> names);
};

template <> struct Codec<LayerMask> {
  // A number, or an array of layer names or numbers.
  static void Read(const Json& j, LayerMask& v, LoadContext&);
  static Json Write(const LayerMask& v, SaveContext&) { return v.value; }
};

}  // namespace engine
