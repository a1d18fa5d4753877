// The settings panel: music and effects volume in steps of a tenth, sound on or off, the
// frame-rate overlay, the ghost car and the driving controls (the stick or the pedals).
// Each change applies at once and is kept in the settings file.
#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/text.h"

class SettingsPanel : public engine::Behaviour {
 public:
  static constexpr float kStep = 0.1f;

  engine::Ref<engine::Text> Text_Music_Volume;
  engine::Ref<engine::Text> Text_Effects_Volume;
  engine::Ref<engine::Text> Text_Sound;
  engine::Ref<engine::Text> Text_Fps;
  engine::Ref<engine::Text> Text_Controls;
  engine::Ref<engine::Text> Text_Ghost;

  void Music_Volume_Up() { ChangeVolume("music", kStep); }
  void Music_Volume_Down() { ChangeVolume("music", -kStep); }
  void Effects_Volume_Up() { ChangeVolume("effects", kStep); }
  void Effects_Volume_Down() { ChangeVolume("effects", -kStep); }
  void Toggle_Sound();
  void Toggle_Fps();
  void Toggle_Controls();
  // The ghost car that drives a level's best run when the level is played again.
  void Toggle_Ghost();
  // Writes the current values into the labels.
  void Refresh();

 protected:
  void OnEnable() override { Refresh(); }

 private:
  void ChangeVolume(const std::string& group, float by);
};
