// The sounds of the car's contacts: a crash on every solid hit (shielded or not), the
// coin sound on a coin pickup, nothing for other pickups.
#include <algorithm>

#include "engine/audio/audio.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "game/ui/audio_manager.h"
#include "support/wav_file.h"
#include "support/vehicle_fixture.h"

namespace vehicle_testing {
namespace {

TEST_F(VehicleTest, ContactsPlayTheCrashOrCoinSoundOnTheEffectsSource) {
  engine::testing::WriteSilentWav(dir_ / "crash.wav");
  engine::testing::WriteSilentWav(dir_ / "coin.wav");
  struct Case {
    const char* tag;
    bool solid;
    bool shield;
    std::vector<std::string> played;
  } cases[] = {
      {"barrie", true, false, {"crash"}}, {"Untagged", true, false, {"crash"}},
      {"lose", true, true, {"crash"}},  // the shield saves the hit points, not the sound
      {"coin", false, false, {"coin"}},   {"shield", false, false, {}},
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
    audio.Va_Cham_Clip = engine::AudioClip::Load(dir_ / "crash.wav");
    audio.Collect_Coin_Clip = engine::AudioClip::Load(dir_ / "coin.wav");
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
}

}  // namespace
}  // namespace vehicle_testing
