// --pose-log FILE: one line a frame with the player's car where it is drawn and where the
// simulation has it, to see that a moving car never shows the same pose twice running.
#pragma once
#include <filesystem>

namespace app {

// Opens (truncates) the file and logs every frame from now on. Throws std::runtime_error
// naming the file when it cannot be written.
void StartPoseLog(const std::filesystem::path& file);

}  // namespace app
