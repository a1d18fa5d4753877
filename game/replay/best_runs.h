// Each win of a gameplay scene is weighed against the level's best: the stars and the
// time left go to the store (never lowered), and a better time keeps the run as the
// level's best run in the data folder (runs/level-N.run), whose track the ghost drives.
// A replay changes nothing.
#pragma once
#include <filesystem>
#include <string>

namespace replay {

// Hooks into every scene load from now on; `gameVersion` goes into the files written.
void KeepBestRuns(const std::string& gameVersion);
// Where the best run of `level` is kept.
std::filesystem::path BestRunFile(int level);

}  // namespace replay
