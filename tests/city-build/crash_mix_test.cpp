// The gameplay sounds as the player hears them while grinding along a row of buildings
// for 30 s at full throttle (music, engine and a crash at every new contact), rendered
// from the mixer's log as the output adds them: no sample clips.
#include <cmath>
#include <iostream>

#include "city_fixture.h"
#include "engine/audio/audio.h"
#include "engine/audio/mix_render.h"
#include "engine/audio/mixer.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "game/vehicle/car_rig.h"
#include "tools/city-build/sound_players.h"

namespace {

using city_testing::CityTest;

TEST_F(CityTest, GrindingAlongAWallForThirtySecondsNeverClips) {
  engine::GameObject& world = engine::GameObject::Create("World");
  engine::GameObject& ground = engine::GameObject::Create("Ground");
  ground.transform().position({0, -0.5f, 0});
  ground.AddComponent<engine::BoxCollider>().size = {2000, 1, 200};
  // A street front of 8 m buildings with 0.6 m between them, their faces on z = 3.
  for (int i = 0; i < 70; ++i) {
    engine::GameObject& b = engine::GameObject::Create("Building");
    b.transform().position({-20 + 8.6f * static_cast<float>(i), 3, 7});
    b.AddComponent<engine::BoxCollider>().size = {8, 6, 8};
  }
  const PlayerCarRig rig = BuildPlayerCar({0, 0.05f, 1}, engine::FromEuler({0, 90, 0}), {0.8f, 0.1f, 0.1f, 1}, 100);
  AudioManager& audio = city_build::BuildAudioManager(world.transform());
  engine::Runtime::StepFrames(10);
  engine::Mixer::Record(true);
  const double from = engine::Time::realtimeSinceStartup();
  audio.Play_Mo_Xe_Clip();
  audio.Play_Background_Music_GamePlay();
  engine::Input::SetAxisOverride("Vertical", 1);
  for (int frame = 0; frame < 30 * 60; ++frame) {
    // Held 8 degrees into the wall, as a player pressing into it.
    const engine::Vector3 f = rig.root->transform().forward();
    const float yaw = glm::degrees(std::atan2(f.x, f.z));
    engine::Input::SetAxisOverride("Horizontal", std::clamp((82 - yaw) * 0.1f, -1.0f, 1.0f));
    engine::Runtime::Step(1.0f / 60);
  }
  int crashes = 0;
  for (const engine::PlayRecord& r : engine::Audio::played()) crashes += r.clip == "crash";
  const engine::MixReport mix = engine::RenderMix(engine::Mixer::log(), from, from + 30);
  std::cout << "30 s grinding: " << crashes << " crash sounds, " << mix.clipped << " of " << mix.samples
            << " samples clipped, peak " << mix.peak << "\n";
  EXPECT_GT(rig.root->transform().position().x, 200) << "the car did not grind along the wall";
  EXPECT_GE(crashes, 20) << "too few contacts to stack up";
  EXPECT_EQ(mix.clipped, 0);
  EXPECT_LE(mix.peak, engine::Mixer::kCeiling + 0.01f);
  engine::Mixer::Record(false);
}

}  // namespace
