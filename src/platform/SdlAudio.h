#pragma once
// The audio output of the window and the web page: SDL2_mixer with the game's sounds made at the
// rate the device really runs at, one reserved channel for the music loop, and the haptics.
//
// The loops call: Start() once (and again on the first touch in a browser, which unlocks its
// audio), Pump() every frame (cheap; without a device it tries again now and then), and
// Pause()/Resume() with the application (the World's Audio does that too, through Pause(bool)).
// Without a device the game runs silent: one log line, then sound as soon as a device opens (SDL
// announces a new device; failing that, tries come at growing intervals up to kMaxRetryMs). A device
// removed while playing is let go and another one taken, the loop starting again where the game wants it.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Audio.h"

struct Mix_Chunk;
union SDL_Event;

namespace platform {

class Haptics;

class SdlAudio : public engine::AudioOutput {
 public:
  using LogFn = std::function<void(const std::string&)>;
  explicit SdlAudio(LogFn log);
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  bool Start();   // opens the mixer if it is not open; true when it is
  void Pump();    // every frame: cheap; a missing device is tried again when one is announced
  void Resume() { Pause(false); }
  bool open() const { return open_; }
  int rate() const { return rate_; }
  double synthMilliseconds() const { return synthMs_; }  // making every sound at the last open

  // engine::AudioOutput
  void PlayEffect(engine::Sound, int variant, float volume) override;
  void StartMusic(float volume) override;
  void StopMusic(float fadeSeconds) override;
  void Vibrate(engine::Sound cause, int ms) override;
  void Pause(bool paused) override;

  static constexpr uint32_t kFirstRetryMs = 2000;
  static constexpr uint32_t kMaxRetryMs = 64000;
  static constexpr int kChannels = 16;  // channel 0 is the music's

 private:
  bool Open();
  void Close();
  bool MakeSounds();
  Mix_Chunk* Chunk(engine::Sound, int variant) const;

  LogFn log_;
  std::unique_ptr<Haptics> haptics_;
  bool open_ = false;
  bool reportedMissing_ = false;
  uint64_t lastTry_ = 0;
  uint32_t retryMs_ = kFirstRetryMs;
  bool tried_ = false;
  bool watching_ = false;
  // set from SDL's event watch, on whatever thread sends the event
  std::atomic<bool> deviceAdded_{false};
  std::atomic<bool> deviceRemoved_{false};
  static int Watch(void* self, SDL_Event* e);
  int rate_ = 0;
  double synthMs_ = 0;
  // what the game wants, kept while there is no device so it starts when one opens
  bool music_ = false;
  float musicVolume_ = 1;
  bool paused_ = false;
  struct Sample {
    std::vector<uint8_t> bytes;  // in the device's format; the chunk points into it
    Mix_Chunk* chunk = nullptr;
  };
  std::vector<Sample> effects_;  // per sound: variant 0, or kBaseVariant..kMaxVariant
  std::vector<int> firstOf_;     // index of a sound's first sample in effects_
  Sample music_loop_;
};

}  // namespace platform
