// How a traffic car gets past the player: the player's car and the broken cars (on the
// rope or by the kerb) seen from above as rectangles, and the side step off its path
// that a traffic car needs to pass them without touching.
#pragma once
#include <array>
#include <optional>
#include <vector>

#include "engine/core/math.h"

namespace traffic {

inline constexpr float kHalfLength = 2.0f, kHalfWidth = 0.9f;  // a traffic car's body, metres
inline constexpr float kMargin = 0.4f;                         // kept between a passing car and what it passes
inline constexpr float kMaxSideStep = 3.5f;                    // at most about a lane off its path
inline constexpr float kLookAhead = 10.0f;                     // metres ahead of its front it steers round

// Corners on the ground (y is not used).
struct Footprint {
  std::array<engine::Vector3, 4> corners;
};

// The box colliders of the player's car (tag "Player") and of every broken car.
std::vector<Footprint> PlayerFootprints();

// A traffic car whose path runs through `point` along `forward` (on the ground, unit).
struct Lane {
  engine::Vector3 point, forward;
};

// Whether moving `step` metres on, `side` metres right of its path, the car would come
// within the margin of a footprint level with its front half or ahead of it.
bool Blocks(const Lane& lane, float side, float step, const std::vector<Footprint>& in);
// Whether the car `side` metres right of its path overlaps a footprint.
bool Touches(const Lane& lane, float side, const std::vector<Footprint>& in);

// The side step nearest to `side` (none if it is 0) that clears every footprint
// from just behind the car to kLookAhead past its front; nothing when no step of at
// most kMaxSideStep does.
std::optional<float> SideStepToPass(const Lane& lane, float side, const std::vector<Footprint>& in);

}  // namespace traffic
