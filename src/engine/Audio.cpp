#include "engine/Audio.h"

#include "engine/Prefs.h"
#include "engine/SoundSynth.h"

namespace engine {

std::string_view SoundName(Sound s) { return Recipe(s).name; }

Audio::Audio(const std::shared_ptr<Prefs>* prefsSlot) : prefs_(prefsSlot) {}

Audio::~Audio() { Stop(); }

void Audio::setOutput(std::shared_ptr<AudioOutput> out) {
  if (output_ && musicPlaying_) output_->StopMusic(0);
  musicPlaying_ = false;
  output_ = std::move(out);
  if (output_ && paused_) output_->Pause(true);
  ApplyMusic(0);
}

bool Audio::SwitchOn(const char* key) const {
  if (!prefs_ || !*prefs_) return true;
  // A value the panel never writes (neither 0 nor 1) still counts as on.
  return (*prefs_)->GetInt(key, 1) != 0;
}

bool Audio::MayStart(Sound s) const {
  const Starts& st = starts_[static_cast<size_t>(s)];
  if (st.count > 0) {
    const int last = (st.next + kMaxStartsPerSecond - 1) % kMaxStartsPerSecond;
    if (now_ - st.at[static_cast<size_t>(last)] < Recipe(s).minGap - 1e-6) return false;
  }
  // the oldest of the last kMaxStartsPerSecond starts must lie a whole second back
  return !(st.count == kMaxStartsPerSecond && now_ - st.at[static_cast<size_t>(st.next)] < 1.0);
}

void Audio::RecordStart(Sound s) {
  Starts& st = starts_[static_cast<size_t>(s)];
  st.at[static_cast<size_t>(st.next)] = now_;
  st.next = (st.next + 1) % kMaxStartsPerSecond;
  if (st.count < kMaxStartsPerSecond) ++st.count;
}

void Audio::Play(Sound s, int variant) {
  ++requests_;
  if (!output_ || paused_ || s >= Sound::Count) return;
  const SoundRecipe& r = Recipe(s);
  // The rate limit is asked before the switch: a switch is a look-up in the store, and a target
  // worked by many knights asks for its blow once per knight and frame, nearly always too soon.
  if (MayStart(s) && SoundOn()) {
    RecordStart(s);
    output_->PlayEffect(s, ClampVariant(s, variant), r.volume);
  }
  if (r.vibrateMs > 0 && now_ - lastPulse_ >= kMinVibrateGap - 1e-6 && VibrateOn()) {
    lastPulse_ = now_;
    output_->Vibrate(s, r.vibrateMs);
  }
}

void Audio::PlayMusic() {
  musicWanted_ = true;
  ApplyMusic(0);
}

void Audio::FadeOutMusic() {
  musicWanted_ = false;
  ApplyMusic(kWinFadeSeconds);
}

void Audio::ApplyMusic(float fadeSeconds) {
  if (!output_) return;
  const bool should = musicWanted_ && MusicOn();
  if (should == musicPlaying_) return;
  // Paused, the output holds the loop where it stands; only the switch may still start or stop it.
  musicPlaying_ = should;
  if (should) output_->StartMusic(kMusicVolume);
  else output_->StopMusic(fadeSeconds);
}

void Audio::Frame(double gameTime) {
  now_ = gameTime;
  ApplyMusic(kSwitchFadeSeconds);
}

void Audio::SwitchesChanged() { ApplyMusic(kSwitchFadeSeconds); }

void Audio::Pause(bool p) {
  if (p == paused_) return;
  paused_ = p;
  if (output_) output_->Pause(p);
}

void Audio::Stop() {
  if (output_ && musicPlaying_) output_->StopMusic(0);
  musicPlaying_ = false;
  musicWanted_ = false;
  if (output_ && paused_) output_->Pause(false);
  paused_ = false;
  // a next run counts its time from zero again
  starts_ = {};
  lastPulse_ = -1e9;
  now_ = 0;
}

}  // namespace engine
