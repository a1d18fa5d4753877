// The errands' tests: the city's level scene (real character, broken-car and rope
// templates) with the HUD's three errand dialogs, the six dialog buttons wired by name as
// a scene wires them, the quest sounds, and each zone's house, contact and broken-car
// points. Stepped one physics step per frame.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "city/city_fixture.h"
#include "engine/audio/audio.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "game/city/traffic_person.h"
#include "game/quest/system_quest.h"
#include "game/ui/audio_manager.h"
#include "game/ui/ui_manager.h"
#include "support/wav_file.h"

namespace errand_testing {

using city_testing::kFrame;
using engine::Vector3;

// A zone's points, relative to the zone.
struct ZonePoints {
  Vector3 house{8, 0, 0};
  Vector3 contact{3, 0, 0};
  Vector3 badCar{0, 0, 12};
  float badCarYaw = 90;  // degrees about y: 90 faces +x
};

class ErrandTest : public city_testing::CityTest {
 protected:
  void SetUp() override {
    CityTest::SetUp();
    engine::testing::WriteSilentWav(dir_ / "arrive.wav");
    engine::testing::WriteSilentWav(dir_ / "handover.wav");
  }

  // One level whose zones stand 60 m apart along z, each wanting +z (heading 90), with
  // the quests in `modes` and the description "say <i>" for quest i. `configure` runs
  // before the controller is set up (to put another car in place, say). The quest step
  // is not started.
  void BuildErrands(const std::vector<QUESTMODE>& modes, const ZonePoints& points = {},
                    const std::function<void(GamePlayController&)>& configure = {}) {
    game_testing::LevelSpec level{"Level_1", {}, modes, 300, {0, 0, -20}};
    for (std::size_t i = 0; i < modes.size(); ++i) level.zones.push_back({{0, 0, 60.0f * static_cast<float>(i)}});
    Build({level}, false, configure);
    WireSpawner(*Spawner::INSTANCE());
    WireDialogs();
    WireSounds();
    for (std::size_t i = 0; i < modes.size(); ++i) {
      Zone& zone = *zones[0][i];
      SystemQuest::INSTANCE()->List_Quest[i].description_quest = "say " + std::to_string(i);
      const Vector3 at = zone.transform().position();
      zone.Point_House = engine::Ref<engine::Transform>(&Point("House", at + points.house));
      zone.Point_TiepXuc = engine::Ref<engine::Transform>(&Point("Contact", at + points.contact));
      engine::Transform& bad = Point("BadCarPoint", at + points.badCar);
      bad.eulerAngles({0, points.badCarYaw, 0});
      zone.Point_Create_Bad_Car = engine::Ref<engine::Transform>(&bad);
    }
  }

  // The first frame sets the level up; then the quest step runs, as after the mission
  // panel's start button.
  void SetUpAndStart() {
    engine::Runtime::Step(kFrame);
    StartQuestStep();
  }

  // Holds the car in zone `index` facing +z until its quest completes; the number of
  // frames it took.
  int HoldInZone(int index) {
    PlaceCar(zones[0][static_cast<std::size_t>(index)]->transform().position(), 90);
    QUEST& quest = Quests().List_Quest[static_cast<std::size_t>(index)];
    int frames = 0;
    while (!quest.QUEST_COMPLETED && frames < 200) {
      engine::Runtime::Step(kFrame);
      ++frames;
    }
    return frames;
  }

  // Presses a dialog button as the scene does: through its persistent listener.
  void Press(const std::string& button) {
    engine::Event click;
    click.AddPersistentListener({engine::Ref<engine::GameObject>(&hud->gameObject()), "UIManager", button, nullptr});
    click.Invoke();
  }

  SystemQuest& Quests() { return *SystemQuest::INSTANCE(); }
  static bool Shown(const engine::Ref<engine::GameObject>& o) { return o && o->activeSelf(); }
  // The one-shot sounds of the quest sound player since the last ClearPlayed.
  static std::vector<std::string> Played() {
    std::vector<std::string> played;
    for (const engine::PlayRecord& r : engine::Audio::played())
      if (r.oneShot && r.source == "AudioManager") played.push_back(r.clip);
    return played;
  }
  static int Count(const std::vector<std::string>& v, const std::string& s) {
    return static_cast<int>(std::count(v.begin(), v.end(), s));
  }

 private:
  static engine::Ref<engine::GameObject> Hidden(const std::string& name) {
    engine::GameObject& go = engine::GameObject::Create(name);
    go.SetActive(false);
    return engine::Ref<engine::GameObject>(&go);
  }

  void WireDialogs() {
    hud->Panel_Dialog_Quest_Cake = Hidden("Panel_Dialog_Quest_Cake");
    hud->Panel_Dialog_Quest_Person = Hidden("Panel_Dialog_Quest_Person");
    hud->Panel_Dialog_Quest_Car = Hidden("Panel_Dialog_Quest_Car");
    hud->Button_Get_Cake = Hidden("Button_Nhan_Banh");
    hud->Button_Serve_Cake = Hidden("Button_Giao_Banh");
    hud->Button_Get_Person = Hidden("Button_Nhan_Nguoi");
    hud->Button_Serve_Person = Hidden("Button_Giao_Nguoi");
    hud->Button_Get_Car = Hidden("Button_Nhan_Xe");
    hud->Button_Serve_Car = Hidden("Button_Giao_Xe");
    hud->Text_Description_Dialog_Quest_Cake = engine::Ref<engine::Text>(&game_testing::NewText("Text_Cake"));
    hud->Text_Description_Dialog_Quest_Person = engine::Ref<engine::Text>(&game_testing::NewText("Text_Person"));
    hud->Text_Description_Dialog_Quest_Car = engine::Ref<engine::Text>(&game_testing::NewText("Text_Car"));
  }

  void WireSounds() {
    AudioManager& audio = *AudioManager::INSTANCE();
    auto& source = audio.gameObject().AddComponent<engine::AudioSource>();
    source.playOnAwake = false;
    audio.Audio_Source_SFX = engine::Ref<engine::AudioSource>(&source);
    audio.Do_Dung_Vi_Tri_Clip = engine::AudioClip::Load(dir_ / "arrive.wav");
    audio.Nhan_Va_Giao_Clip = engine::AudioClip::Load(dir_ / "handover.wav");
  }
};

}  // namespace errand_testing
