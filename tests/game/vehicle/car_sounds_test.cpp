// The sounds of the car's contacts: a crash on every solid hit (shielded or not), the
// coin sound on a coin pickup, nothing for other pickups.
#include <algorithm>
#include <cstdint>
#include <fstream>

#include "engine/audio/audio.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "game/ui/audio_manager.h"
#include "vehicle_fixture.h"

namespace vehicle_testing {
namespace {

// A mono 16-bit WAV file of a tenth of a second of silence.
void WriteWav(const std::filesystem::path& file) {
  const std::uint32_t rate = 22050, bytes = rate / 10 * 2;
  std::ofstream out(file, std::ios::binary);
  auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4), u32(36 + bytes), out.write("WAVEfmt ", 8);
  u32(16), u16(1), u16(1), u32(rate), u32(rate * 2), u16(2), u16(16);
  out.write("data", 4), u32(bytes);
  out.write(std::string(bytes, '\0').data(), bytes);
}

TEST_F(VehicleTest, ContactsPlayTheCrashOrCoinSoundOnTheEffectsSource) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                    ("errand-car-sounds-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  WriteWav(dir / "crash.wav");
  WriteWav(dir / "coin.wav");
  struct Case {
    const char* tag;
    bool solid;
    bool shield;
    std::vector<std::string> played;
  } cases[] = {
      {"barrie", true, false, {"crash"}},
      {"Untagged", true, false, {"crash"}},
      {"lose", true, true, {"crash"}},  // the shield saves the hit points, not the sound
      {"coin", false, false, {"coin"}},
      {"shield", false, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    Fresh();
    PlayerCarRig rig = SettledCar();
    if (c.shield) rig.skill->Use_Shield();
    engine::GameObject& audioObject = engine::GameObject::Create("AudioManager");
    AudioManager& audio = audioObject.AddComponent<AudioManager>();
    auto& source = audioObject.AddComponent<engine::AudioSource>();
    source.playOnAwake = false;
    audio.Audio_Source_SFX = engine::Ref<engine::AudioSource>(&source);
    audio.Va_Cham_Clip = engine::AudioClip::Load(dir / "crash.wav");
    audio.Collect_Coin_Clip = engine::AudioClip::Load(dir / "coin.wav");
    Steps(1);
    engine::Audio::ClearPlayed();
    if (c.solid)
      Box(c.tag, {0, 2.2f, 0}, {1, 0.5f, 1}, 50);  // dropped on the roof
    else
      Box(c.tag, {0, 1, 0}, {0.5f, 0.5f, 0.5f}, 0, true);
    Steps(40);
    std::vector<std::string> played;
    for (const engine::PlayRecord& r : engine::Audio::played())
      if (r.oneShot && r.source == "AudioManager") played.push_back(r.clip);
    // A box may bounce on the roof: each touch is a crash.
    if (!c.played.empty() && c.solid) {
      ASSERT_FALSE(played.empty());
      played.erase(std::unique(played.begin(), played.end()), played.end());
    }
    EXPECT_EQ(played, c.played);
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace vehicle_testing
