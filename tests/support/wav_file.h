// Sound files for the tests that play them.
#pragma once
#include <filesystem>

namespace engine::testing {

// A mono 16-bit WAV file of `seconds` of silence at 22050 Hz.
void WriteSilentWav(const std::filesystem::path& file, float seconds = 0.1f);
// A square wave of `amplitude` (0 to 1 of full scale) instead.
void WriteToneWav(const std::filesystem::path& file, float seconds, float amplitude);

}  // namespace engine::testing
