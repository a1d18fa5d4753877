/*
 * Keeps one process-wide table of 32 layer names and turns names or numbers from JSON into layer
 * indices and bit masks. Layer n is bit n of a mask. Reading JSON throws on an unknown layer,
 * while GetMask skips it.
 */
#include "engine/core/layers.h"

#include <array>

namespace engine {

namespace {
std::array<std::string, 32>& names() {
  static std::array<std::string, 32> n = [] {
    std::array<std::string, 32> a;
    a[0] = "Default";
    a[1] = "TransparentFX";
    a[2] = "Ignore Raycast";
    a[4] = "Water";
    a[5] = "UI";
    return a;
  }();
  return n;
}
}  // namespace

int Layers::NameToLayer(const std::string& name) {
  // Unnamed slots hold empty strings, so without the empty check "" would match layer 3. If two
  // layers share a name, the lowest index wins.
  for (int i = 0; i < 32; ++i)
    if (!name.empty() && names()[i] == name) return i;
  return -1;
}

std::string Layers::LayerToName(int layer) { return layer >= 0 && layer < 32 ? names()[layer] : std::string(); }

void Layers::Define(int layer, const std::string& name) {
  if (layer >= 0 && layer < 32) names()[layer] = name;
}

int Layers::Read(const Json& j) {
  if (j.is_number_integer()) {
    const int l = j.get<int>();
    if (l < 0 || l > 31) throw FieldError("layer: " + std::to_string(l) + " is not in 0..31");
    return l;
  }
  if (j.is_string()) {
    const int l = NameToLayer(j.get<std::string>());
    if (l < 0) throw FieldError("layer: no layer is named '" + j.get<std::string>() + "'");
    return l;
  }
  throw FieldError("layer: expected a layer number or name, got " + JsonTypeName(j));
}

LayerMask LayerMask::GetMask(std::initializer_list<const char*> list) {
  LayerMask m{0};
  // "Water" and "UI" with their initial slots 4 and 5 give 16 | 32 = 48.
  for (const char* n : list)
    if (int l = Layers::NameToLayer(n); l >= 0) m.value |= 1u << l;
  return m;
}

void Codec<LayerMask>::Read(const Json& j, LayerMask& v, LoadContext&) {
  if (j.is_number_unsigned() || (j.is_number_integer() && j.get<long long>() >= 0)) {
    v.value = j.get<std::uint32_t>();
    return;
  }
  if (!j.is_array()) ThrowExpected("a layer mask number or an array of layers", j);
  // Built aside, so a bad entry that throws leaves the caller's mask unchanged.
  LayerMask m{0};
  for (auto& l : j) m.value |= 1u << Layers::Read(l);
  v = m;
}

}  // namespace engine
