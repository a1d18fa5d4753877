// A won level's stars: one for the win, two or three by the time left against the
// level's thresholds, which the city description gives each level (or the default rule).
#pragma once

// Seconds left on the clock that earn two and three stars.
struct StarTimes {
  float two = 0;
  float three = 0;
};

// The default rule, for a level whose description names no thresholds: two stars with a
// fifth of the limit left, three with two fifths.
inline StarTimes DefaultStarTimes(float limit) { return {limit * 0.2f, limit * 0.4f}; }

// 1 to 3 for a win with `timeLeft` seconds on the clock.
inline int StarsFor(float timeLeft, const StarTimes& t) { return timeLeft >= t.three ? 3 : timeLeft >= t.two ? 2 : 1; }

inline constexpr int kMaxStars = 3;
