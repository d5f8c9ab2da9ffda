#pragma once
// Sound, music and vibration as the game asks for them. The World holds one Audio; game code
// calls world().audio().Play(Sound::Merge, power) where something happens, and
// PlayMusic()/FadeOutMusic() where play starts and where it is won.
//
// Audio decides whether a request is heard, the output only makes it heard:
// - the settings switches "Music", "Sound" and "Vibrate" (absent: on; any value but 0: on) are read
//   at every request and every frame, so a click on the settings panel acts at once;
// - each sound starts at most kMaxStartsPerSecond times in any second of game time, and no sooner
//   than its own gap (SoundSynth.cpp's table) after its last start, so 50 coin steps a second
//   tick, not rattle;
// - while the application is paused nothing starts and the output holds what plays.
// A request that is muted or limited is not started, so the output (and the driver's recorder)
// never hears of it.
#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

namespace engine {

class Prefs;

enum class Sound : uint8_t {
  Tap,           // any interface button
  Purchase,      // a knight bought
  Arrive,        // a bought knight reaches its cell
  PickUp,        // a knight lifted
  Drop,          // a knight put down on a free cell
  Merge,         // two knights become one; variant = the new power
  Swap,          // two knights change places
  Work,          // a knight's blow on a target
  Hatch,         // an egg becomes a monster
  MonsterDeath,  // a monster (or the dragon) falls
  CrystalMined,  // a crystal worked out
  CoinTick,      // one step of coins counted into the wallet
  GemTick,       // one step of gems counted
  MillUnlock,    // a mill worked free
  CycleCollect,  // a mill's cycle collected
  Upgrade,       // the home or a mill upgraded
  Automation,    // a mill's automation bought
  ChestOpen,     // the victory chest tapped
  Win,           // the level won
  Count
};
constexpr int kSoundCount = static_cast<int>(Sound::Count);

// The sound's name as the driver reports it ("tap", "merge", ...).
std::string_view SoundName(Sound);

// What makes the noise: the mixer in the window, a recorder headless. It plays what it is told.
class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  virtual void PlayEffect(Sound, int variant, float volume) = 0;
  virtual void StartMusic(float volume) = 0;         // the loop from its start
  virtual void StopMusic(float fadeSeconds) = 0;     // 0: at once
  virtual void Vibrate(Sound cause, int ms) = 0;
  virtual void Pause(bool paused) = 0;               // hold / go on with everything playing
};

class Audio {
 public:
  static constexpr int kMaxStartsPerSecond = 12;   // per sound, in any second of game time
  static constexpr float kMusicVolume = 1.0f;      // the loop is made at its own level
  static constexpr float kSwitchFadeSeconds = 0.15f;  // "Music" 0: quick, without a click
  static constexpr float kWinFadeSeconds = 2.0f;
  static constexpr float kMinVibrateGap = 0.15f;   // pulses closer than this blur into one

  // prefsSlot: the World's store pointer (it may be replaced after construction).
  explicit Audio(const std::shared_ptr<Prefs>* prefsSlot = nullptr);
  ~Audio();
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;

  void setOutput(std::shared_ptr<AudioOutput>);
  AudioOutput* output() const { return output_.get(); }

  // The game's requests.
  void Play(Sound, int variant = 0);  // the effect, and its pulse where the table gives one
  void PlayMusic();                   // play is on: the loop runs while "Music" allows
  void FadeOutMusic();                // the win: the loop fades and stays off

  // The World's calls.
  void Frame(double gameTime);  // the frame's time; applies the "Music" switch
  void SwitchesChanged();       // the settings panel stored a switch: act on it now
  void Pause(bool paused);
  void Stop();                  // the run ends: silence at once

  bool MusicOn() const { return SwitchOn("Music"); }
  bool SoundOn() const { return SwitchOn("Sound"); }
  bool VibrateOn() const { return SwitchOn("Vibrate"); }
  bool musicWanted() const { return musicWanted_; }
  bool musicPlaying() const { return musicPlaying_; }
  bool paused() const { return paused_; }
  // Play requests so far, heard or not: a button taps only when its action asked for no sound.
  uint64_t requests() const { return requests_; }

 private:
  bool SwitchOn(const char* key) const;
  bool MayStart(Sound) const;  // the rate limit lets the sound start now
  void RecordStart(Sound);
  void ApplyMusic(float fadeSeconds);

  const std::shared_ptr<Prefs>* prefs_ = nullptr;
  std::shared_ptr<AudioOutput> output_;
  double now_ = 0;
  bool paused_ = false;
  bool musicWanted_ = false;
  bool musicPlaying_ = false;
  // the last kMaxStartsPerSecond start times of each sound, oldest overwritten
  struct Starts {
    std::array<double, kMaxStartsPerSecond> at{};
    int count = 0;
    int next = 0;
  };
  std::array<Starts, kSoundCount> starts_{};
  double lastPulse_ = -1e9;
  uint64_t requests_ = 0;
};

}  // namespace engine
