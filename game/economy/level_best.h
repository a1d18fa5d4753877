// The best result of each level: the most stars and the most time left of its wins, kept
// in the store and never lowered.
#pragma once

struct LevelBest {
  int stars = 0;        // 0: never won
  float timeLeft = -1;  // seconds; below 0 when never won
  bool Won() const { return stars > 0; }
};

LevelBest GetLevelBest(int level);
// Keeps a win's stars and time left where they beat the stored ones, both in one
// transaction; returns the best now. A full disk keeps them in memory (Prefs).
LevelBest RecordLevelWin(int level, int stars, float timeLeft);
// The stars of every level's best, added up.
int TotalStars(int lastLevel);
