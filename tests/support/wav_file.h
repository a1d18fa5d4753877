// Sound files for the tests that play them.
#pragma once
#include <filesystem>

namespace engine::testing {

// A mono 16-bit WAV file of `seconds` of silence at 22050 Hz.
void WriteSilentWav(const std::filesystem::path& file, float seconds = 0.1f);

}  // namespace engine::testing
