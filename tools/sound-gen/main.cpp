// sound-gen: writes the game's sounds as 16-bit mono WAV files.
//   sound-gen OUTPUT_DIR
#include <filesystem>
#include <iostream>

#include "tools/sound-gen/sounds.h"
#include "tools/sound-gen/wav.h"

int main(int argc, char** argv) {
  if (argc != 2 || std::string(argv[1]).starts_with("-")) {
    std::cerr << "usage: sound-gen OUTPUT_DIR\n  Writes the game's sounds into OUTPUT_DIR.\n";
    // Asking for help is a success (0) and any other misuse gives 2. Testing argc first keeps
    // argv[1] from being read when no argument was given.
    return argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h") ? 0 : 2;
  }
  try {
    const std::filesystem::path dir = argv[1];
    // Makes missing parent directories too, and accepts one that already exists.
    std::filesystem::create_directories(dir);
    // Each sound is written before the next is rendered, so a failure keeps the earlier files.
    for (const sound_gen::Recipe& recipe : sound_gen::Recipes()) {
      const sound_gen::Clip clip = sound_gen::Render(recipe);
      const std::filesystem::path file = dir / (clip.name + ".wav");
      sound_gen::WriteFile(file, sound_gen::EncodeWav(clip.samples, sound_gen::kRate));
      std::cout << "sound-gen: wrote " << file.string() << "\n";
    }
  } catch (const std::exception& e) {
    std::cerr << "sound-gen: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
