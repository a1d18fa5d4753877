// A stable number for an animation trigger's name, as the characters keep them.
#pragma once
#include <cstdint>
#include <string_view>

inline int AnimKey(std::string_view name) {
  std::uint32_t h = 2166136261u;  // FNV-1a
  for (char c : name) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  return static_cast<int>(h);
}
