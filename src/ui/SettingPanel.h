#pragma once
// The settings dialog's content: three switches (music, sound, vibration) stored as integers under
// their button object's name (1 on, 0 off, on when absent), each button showing an on or off image.
#include <string>

#include "engine/Component.h"

namespace engine {
class Button;
}

class SettingPanel : public engine::Component {
 public:
  // Sprite names of the on/off looks.
  std::string MusicON, MusicOFF;
  std::string SoundON, SoundOFF;
  std::string VibrateON, VibrateOFF;
  // The toggle buttons; their objects are named "Music", "Sound" and "Vibrate" (the stored keys).
  engine::Button* Music = nullptr;
  engine::Button* Sound = nullptr;
  engine::Button* Vibrate = nullptr;
  std::string MusicStr = "Music";
  std::string SoundStr = "Sound";
  std::string VibrateStr = "Vibrate";

  void OnStart() override;  // logs the stored music value, shows every switch's look
  // Flips the switch stored under the button object's name and shows the look of the new value.
  void OnClick(engine::Button* i_Button, const std::string& i_On, const std::string& i_Off);
  void onClickMusic();  // also logs the new music value
  void onClickSound();
  void onClickVibrate();

  // Binds the three click handlers to the buttons (the HUD builder calls it once).
  void BindButtons();
};
