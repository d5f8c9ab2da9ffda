#include "platform/AudioRecorder.h"

#include <cmath>

#include "engine/SoundSynth.h"

namespace platform {

namespace {
// 0.22f reads 0.22 in the record, not 0.2199999988079071
double Rounded(float v) { return std::round(double(v) * 1000.0) / 1000.0; }
}  // namespace

void AudioRecorder::PlayEffect(engine::Sound s, int /*variant*/, float volume) {
  if (sink_) sink_("audio", "play", std::string(engine::SoundName(s)), {{"channel", "sound"}, {"volume", Rounded(volume)}});
}

void AudioRecorder::StartMusic(float volume) {
  music_ = true;
  // the loop's level is made into its samples: the volume it sounds at is its peak
  if (sink_) sink_("audio", "play", "music", {{"channel", "music"}, {"volume", Rounded(volume * engine::kMusicPeak)}});
}

void AudioRecorder::StopMusic(float /*fadeSeconds*/) { music_ = false; }

void AudioRecorder::Vibrate(engine::Sound cause, int ms) {
  if (sink_) sink_("haptics", "vibrate", std::string(engine::SoundName(cause)), {{"ms", ms}});
}

}  // namespace platform
