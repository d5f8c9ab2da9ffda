#pragma once
// The headless audio output: plays nothing and writes down every sound started and every pulse,
// for the driver's "events" ("audio": channel and volume; "haptics": ms). It also keeps what a
// listener would hear right now (the loop on or off, everything held), for the driver's state.
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/Audio.h"

namespace platform {

class AudioRecorder : public engine::AudioOutput {
 public:
  // package ("audio" / "haptics"), call ("play" / "vibrate"), name, params
  using Sink = std::function<void(const std::string&, const std::string&, const std::string&,
                                  const nlohmann::ordered_json&)>;
  explicit AudioRecorder(Sink sink) : sink_(std::move(sink)) {}

  void PlayEffect(engine::Sound, int variant, float volume) override;
  void StartMusic(float volume) override;
  void StopMusic(float fadeSeconds) override;
  void Vibrate(engine::Sound cause, int ms) override;
  void Pause(bool paused) override { paused_ = paused; }

  bool musicPlaying() const { return music_; }
  bool paused() const { return paused_; }

 private:
  Sink sink_;
  bool music_ = false;
  bool paused_ = false;
};

}  // namespace platform
