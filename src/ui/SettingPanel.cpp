#include "ui/SettingPanel.h"

#include "board/Palette.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/UI.h"
#include "engine/World.h"

namespace {


// Shows a switch's look: its sprite, plus a colour and an ON/OFF caption that read without art.
void ShowLook(engine::Button* button, bool on, const std::string& sprite) {
  if (!button) return;
  if (auto* image = button->gameObject().GetComponent<engine::Image>()) {
    image->sprite = sprite;
    image->color = on ? palette::kSwitchOn : palette::kSwitchOff;
  }
  if (engine::Transform* label = button->transform().Find("State"))
    if (auto* text = label->gameObject().GetComponent<engine::Text>()) text->text = on ? "ON" : "OFF";
}

}  // namespace

void SettingPanel::OnStart() {
  engine::Prefs& prefs = world().prefs();
  world().log().Log(std::to_string(prefs.GetInt("Music", 1)));
  bool music = prefs.GetInt("Music", 1) == 1;
  bool sound = prefs.GetInt("Sound", 1) == 1;
  bool vibrate = prefs.GetInt("Vibrate", 1) == 1;
  ShowLook(Music, music, music ? MusicON : MusicOFF);
  ShowLook(Sound, sound, sound ? SoundON : SoundOFF);
  ShowLook(Vibrate, vibrate, vibrate ? VibrateON : VibrateOFF);
}

void SettingPanel::OnClick(engine::Button* i_Button, const std::string& i_On, const std::string& i_Off) {
  if (!i_Button) return;
  engine::Prefs& prefs = world().prefs();
  const std::string& key = i_Button->gameObject().name();
  int old = prefs.GetInt(key, 1);
  int now = old == 1 ? 0 : 1;  // anything but "on" counts as off, so a stray value turns on
  prefs.SetInt(key, now);
  world().audio().SwitchesChanged();  // the music stops or comes back with the click
  // The look follows the value just stored, so a stray stored value cannot leave them disagreeing.
  ShowLook(i_Button, now == 1, now == 1 ? i_On : i_Off);
}

void SettingPanel::onClickMusic() {
  OnClick(Music, MusicON, MusicOFF);
  world().log().Log(std::to_string(world().prefs().GetInt("Music", 1)));
}

void SettingPanel::onClickSound() { OnClick(Sound, SoundON, SoundOFF); }

void SettingPanel::onClickVibrate() { OnClick(Vibrate, VibrateON, VibrateOFF); }

void SettingPanel::BindButtons() {
  engine::Ref<SettingPanel> self(this);
  if (Music) Music->AddListener([self] { if (self) self->onClickMusic(); });
  if (Sound) Sound->AddListener([self] { if (self) self->onClickSound(); });
  if (Vibrate) Vibrate->AddListener([self] { if (self) self->onClickVibrate(); });
}
