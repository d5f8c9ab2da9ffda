/*
 * Plays synthesized effects and one looping music track through SDL_mixer, and goes on silently
 * when there is no output device. On each successful open the sounds are made anew in the device's
 * format, so playing one later is a table look-up and a mixer call. SDL's event watch just sets
 * flags; Pump, to be called regularly, reads them and reopens the device after a loss, an arrival
 * or a growing wait. The wishes for music, its volume and pause outlive a closed device, and Open
 * applies them again.
 */
#include "platform/SdlAudio.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include "engine/SoundSynth.h"
#include "platform/Haptics.h"

namespace platform {

namespace {

// A wish: the device may open at another rate, and rate_ then holds the real one.
constexpr int kWantedRate = 48000;
constexpr int kChunkFrames = 1024;  // about 21 ms: short enough for a tap to feel at once

// Mono floats to the device's own format and channel count, at the device's rate.
bool Convert(const std::vector<float>& mono, int rate, Uint16 format, int channels, std::vector<uint8_t>& out) {
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, AUDIO_F32SYS, 1, rate, format, static_cast<Uint8>(channels), rate) < 0) return false;
  // SDL converts in place, so the buffer starts with room for the widest stage (len_mult) and is
  // cut to the final length afterwards. 1000 mono floats are 4000 bytes; as 16-bit stereo they are
  // 1000 * 2 * 2 = 4000 again, though a stage between needs more.
  const size_t inBytes = mono.size() * sizeof(float);
  out.assign(inBytes * static_cast<size_t>(cvt.len_mult), 0);
  std::memcpy(out.data(), mono.data(), inBytes);
  cvt.buf = out.data();
  cvt.len = static_cast<int>(inBytes);
  if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) return false;
  out.resize(static_cast<size_t>(cvt.needed ? cvt.len_cvt : cvt.len));
  return true;
}

}  // namespace

SdlAudio::SdlAudio(LogFn log) : log_(std::move(log)), haptics_(std::make_unique<Haptics>()) {}

SdlAudio::~SdlAudio() {
  // The watch goes first, so that no event reaches an object being torn down.
  if (watching_) SDL_DelEventWatch(&SdlAudio::Watch, this);
  Close();
  if (SDL_WasInit(SDL_INIT_AUDIO)) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// SDL may call this from another thread, so it touches no mixer state and leaves the work to Pump.
int SdlAudio::Watch(void* self, SDL_Event* e) {
  if (e->adevice.iscapture != 0) return 0;
  if (e->type == SDL_AUDIODEVICEADDED) static_cast<SdlAudio*>(self)->deviceAdded_ = true;
  // removals are sent only for opened devices, and the mixer's is the only one the game opens
  if (e->type == SDL_AUDIODEVICEREMOVED) static_cast<SdlAudio*>(self)->deviceRemoved_ = true;
  return 0;
}

bool SdlAudio::Start() {
  if (!watching_) {
    SDL_AddEventWatch(&SdlAudio::Watch, this);
    watching_ = true;
  }
  if (open_) return true;
  tried_ = true;
  lastTry_ = SDL_GetTicks64();
  if (Open()) return true;
  if (!reportedMissing_ && log_) log_(std::string("audio: no output device (") + SDL_GetError() + "), playing silent");
  reportedMissing_ = true;
  return false;
}

void SdlAudio::Pump() {
  if (open_) {
    if (!deviceRemoved_.exchange(false)) return;
    // the headset was pulled: let the mixer go and take whatever output is there now
    Close();
    if (log_) log_("audio: output device lost, looking for another");
    reportedMissing_ = true;  // and no second "no output device" line for the same silence
    retryMs_ = kFirstRetryMs;
    Start();
    return;
  }
  // A removal noted while closed is stale; left set, it would make Pump drop the next device right
  // after opening it.
  deviceRemoved_ = false;
  if (deviceAdded_.exchange(false) || !tried_) {
    Start();
  } else if (SDL_GetTicks64() - lastTry_ >= retryMs_) {
    retryMs_ = std::min(retryMs_ * 2, kMaxRetryMs);  // a machine without sound is not asked forever
    Start();
  }
}

bool SdlAudio::Open() {
  // Initialised once and kept across retries, to match the single quit in the destructor.
  if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  if (Mix_OpenAudioDevice(kWantedRate, AUDIO_S16SYS, 2, kChunkFrames, nullptr,
                          SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE) != 0)
    return false;  // the audio system stays up to announce a device that appears
  // Set before the sounds are made, because Close does nothing unless open_ is true and must free
  // a half-made set.
  open_ = true;
  if (!MakeSounds()) {
    if (log_) log_(std::string("audio: cannot make the sounds (") + SDL_GetError() + "), playing silent");
    Close();
    reportedMissing_ = true;
    return false;
  }
  Mix_AllocateChannels(kChannels);
  // Keeps channel 0 for the music: a play on "any free channel" (-1) won't pick it.
  Mix_ReserveChannels(1);
  if (reportedMissing_ && log_) log_("audio: output device open at " + std::to_string(rate_) + " Hz");
  if (music_) StartMusic(musicVolume_);
  if (paused_) Mix_Pause(-1);
  return true;
}

bool SdlAudio::MakeSounds() {
  int rate = 0, channels = 0;
  Uint16 format = 0;
  if (Mix_QuerySpec(&rate, &format, &channels) == 0) return false;
  rate_ = rate;
  const auto t0 = std::chrono::steady_clock::now();
  auto make = [&](const std::vector<float>& mono, Sample& s) {
    if (!Convert(mono, rate, format, channels, s.bytes)) return false;
    // The chunk refers to s.bytes without copying, so the bytes must outlive it and stay
    // unchanged.
    s.chunk = Mix_QuickLoad_RAW(s.bytes.data(), static_cast<Uint32>(s.bytes.size()));
    return s.chunk != nullptr;
  };
  effects_.clear();
  firstOf_.assign(engine::kSoundCount, 0);
  size_t total = 0;
  for (int i = 0; i < engine::kSoundCount; ++i)
    total += engine::Recipe(static_cast<engine::Sound>(i)).semitonesPerStep != 0
                 ? engine::kMaxVariant - engine::kBaseVariant + 1
                 : 1;
  effects_.resize(total);  // no reallocation below: the chunks point into these buffers
  size_t k = 0;
  for (int i = 0; i < engine::kSoundCount; ++i) {
    const auto s = static_cast<engine::Sound>(i);
    // A pitched sound takes one slot per variant, in order, a plain one a single slot. If a
    // pitched sound starts at slot 3, its variant kBaseVariant + 2 is in slot 5; Chunk does the
    // same sum.
    firstOf_[static_cast<size_t>(i)] = static_cast<int>(k);
    const bool pitched = engine::Recipe(s).semitonesPerStep != 0;
    const int lo = pitched ? engine::kBaseVariant : 0, hi = pitched ? engine::kMaxVariant : 0;
    for (int v = lo; v <= hi; ++v)
      if (!make(engine::SynthesizeEffect(s, v, rate), effects_[k++])) return false;
  }
  if (!make(engine::SynthesizeMusic(rate), music_loop_)) return false;
  synthMs_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  return true;
}

// Channels halt before their samples are freed, and the mixer closes last. The audio subsystem
// stays up, and music_ and paused_ stay as they are for the next Open.
void SdlAudio::Close() {
  if (!open_) return;
  Mix_HaltChannel(-1);
  for (Sample& s : effects_)
    if (s.chunk) Mix_FreeChunk(s.chunk);  // the bytes are ours; the chunk only points at them
  effects_.clear();
  if (music_loop_.chunk) Mix_FreeChunk(music_loop_.chunk);
  music_loop_ = {};
  Mix_CloseAudio();
  open_ = false;
}

Mix_Chunk* SdlAudio::Chunk(engine::Sound s, int variant) const {
  const int i = static_cast<int>(s);
  if (i < 0 || i >= engine::kSoundCount || effects_.empty()) return nullptr;
  const bool pitched = engine::Recipe(s).semitonesPerStep != 0;
  const int offset = pitched ? engine::ClampVariant(s, variant) - engine::kBaseVariant : 0;
  return effects_[static_cast<size_t>(firstOf_[static_cast<size_t>(i)] + offset)].chunk;
}

void SdlAudio::PlayEffect(engine::Sound s, int variant, float /*volume: made into the samples*/) {
  if (!open_) return;
  if (Mix_Chunk* c = Chunk(s, variant)) {
    // every channel busy: the oldest effect gives way
    if (Mix_PlayChannel(-1, c, 0) < 0) {
      const int oldest = Mix_GroupOldest(-1);
      if (oldest > 0) {
        Mix_HaltChannel(oldest);
        Mix_PlayChannel(oldest, c, 0);
      }
    }
  }
}

void SdlAudio::StartMusic(float volume) {
  music_ = true;
  musicVolume_ = volume;
  if (!open_ || !music_loop_.chunk) return;
  // Halting also ends a fade still running from StopMusic, before the new volume is set; 0.5
  // becomes 64 of 128.
  Mix_HaltChannel(0);
  Mix_Volume(0, static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)));
  Mix_PlayChannel(0, music_loop_.chunk, -1);
  // Playing a channel clears its pause, so it has to be paused again.
  if (paused_) Mix_Pause(0);
}

void SdlAudio::StopMusic(float fadeSeconds) {
  // Cleared even when closed, or the next Open would start the music again.
  music_ = false;
  if (!open_) return;
  // Whole milliseconds: 0.5 s fades for 500, while anything under 1 ms becomes 0 and stops at
  // once.
  const int ms = static_cast<int>(fadeSeconds * 1000.0f);
  if (ms > 0) Mix_FadeOutChannel(0, ms);
  else Mix_HaltChannel(0);
}

void SdlAudio::Vibrate(engine::Sound /*cause*/, int ms) { haptics_->Pulse(ms); }

void SdlAudio::Pause(bool paused) {
  paused_ = paused;
  if (!open_) return;
  if (paused) Mix_Pause(-1);
  else Mix_Resume(-1);
}

}  // namespace platform
