/*
 * Connects the buttons and labels of a settings screen to the parts of the game that own the
 * values; the panel holds no copy of a setting. A handler makes its change and then calls Refresh,
 * which reads everything back, so the labels follow the values in force. Volume, mute and the
 * ghost choice are saved here through Keep, while the frame-rate overlay and the driving controls
 * are changed through their own classes.
 */
#include "game/misc/settings_panel.h"
#include "game/ui/show.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/settings.h"
#include "game/misc/frame_rate_overlay.h"
#include "game/ui/drive_controls.h"
#include "game/replay/ghost_car.h"

ENGINE_REFLECT(SettingsPanel) {
  type.Base<engine::Behaviour>();
  type.Field("Text_Music_Volume", &SettingsPanel::Text_Music_Volume)
      .Field("Text_Effects_Volume", &SettingsPanel::Text_Effects_Volume)
      .Field("Text_Sound", &SettingsPanel::Text_Sound)
      .Field("Text_Fps", &SettingsPanel::Text_Fps)
      .Field("Text_Controls", &SettingsPanel::Text_Controls)
      .Field("Text_Ghost", &SettingsPanel::Text_Ghost)
      .Method("Music_Volume_Up", &SettingsPanel::Music_Volume_Up)
      .Method("Music_Volume_Down", &SettingsPanel::Music_Volume_Down)
      .Method("Effects_Volume_Up", &SettingsPanel::Effects_Volume_Up)
      .Method("Effects_Volume_Down", &SettingsPanel::Effects_Volume_Down)
      .Method("Toggle_Sound", &SettingsPanel::Toggle_Sound)
      .Method("Toggle_Fps", &SettingsPanel::Toggle_Fps)
      .Method("Toggle_Controls", &SettingsPanel::Toggle_Controls)
      .Method("Toggle_Ghost", &SettingsPanel::Toggle_Ghost);
}

namespace {
// Applied already; a settings file that cannot be written only costs the change's
// keeping, and says so in the log.
void Keep(const std::string& key, const std::string& value) {
  // Catching here lets the calling handler go on to Refresh, so the labels are redrawn even when
  // saving throws.
  try {
    engine::Settings::Save(key, value);
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("settings: ") + e.what());
  }
}

// Rounded rather than truncated, so that a product a hair below a whole number does not show one
// percent less; 0.7 gives "70%".
std::string Percent(float volume) { return std::to_string(static_cast<int>(std::lround(volume * 100))) + "%"; }

}  // namespace

// A volume of 0.72 stepped up becomes 0.82, rounds to 8 tenths and is set to 0.8; a step up from 1
// stays at 1.
void SettingsPanel::ChangeVolume(const std::string& group, float by) {
  // Whole tenths, so that steps up and down meet again.
  const float volume = std::clamp(std::round((engine::Audio::groupVolume(group) + by) * 10) / 10, 0.0f, 1.0f);
  engine::Audio::groupVolume(group, volume);
  char value[16];
  std::snprintf(value, sizeof value, "%g", volume);
  // Any group other than "music" is saved under the effects key, so a third group would need a key
  // of its own here.
  Keep(group == "music" ? "audio.music_volume" : "audio.effects_volume", value);
  Refresh();
}

void SettingsPanel::Toggle_Sound() {
  const bool mute = !engine::Audio::mute();
  engine::Audio::mute(mute);
  Keep("audio.mute", mute ? "true" : "false");
  Refresh();
}

void SettingsPanel::Toggle_Fps() {
  FrameRateOverlay::Show(!FrameRateOverlay::Shown());
  Refresh();
}

void SettingsPanel::Toggle_Controls() {
  DriveControls::ToggleChoice();
  Refresh();
}

void SettingsPanel::Toggle_Ghost() {
  Keep(GhostCar::kSetting, GhostCar::Enabled() ? "false" : "true");
  Refresh();
}

// Also runs at each enabling, so a value changed while the panel was closed, such as the overlay
// toggled with F3, is right when it opens.
void SettingsPanel::Refresh() {
  Write(Text_Music_Volume, Percent(engine::Audio::groupVolume("music")));
  Write(Text_Effects_Volume, Percent(engine::Audio::groupVolume("effects")));
  Write(Text_Sound, engine::Audio::mute() ? "OFF" : "ON");
  Write(Text_Fps, FrameRateOverlay::Shown() ? "ON" : "OFF");
  Write(Text_Controls, DriveControls::PedalsChosen() ? "PEDALS" : "STICK");
  Write(Text_Ghost, GhostCar::Enabled() ? "ON" : "OFF");
}
