// What the game's sound costs: making every sound at start (effects with all their pitches and the
// music loop) and the mixer's CPU time per 1/60 s of output while the loop plays under a steady rain
// of effects (three started every 50 ms, more than the game's rate limit ever lets through).
// The mixer runs on SDL's disk driver into /dev/null at real-time pace unless SDL_AUDIODRIVER says
// otherwise. Counters: "ms" the time to make all sounds; "mix_ms_per_frame" the audio thread's CPU
// time for each 16.7 ms of sound.
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <thread>

#include "engine/SoundSynth.h"
#include "platform/SdlAudio.h"

namespace {

double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

void BM_MakeSounds(benchmark::State& state) {
  const int rate = static_cast<int>(state.range(0));
  double ms = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    size_t samples = 0;
    for (int i = 0; i < engine::kSoundCount; ++i) {
      const auto s = static_cast<engine::Sound>(i);
      const bool pitched = engine::Recipe(s).semitonesPerStep != 0;
      for (int v = pitched ? engine::kBaseVariant : 0; v <= (pitched ? engine::kMaxVariant : 0); ++v)
        samples += engine::SynthesizeEffect(s, v, rate).size();
    }
    samples += engine::SynthesizeMusic(rate).size();
    benchmark::DoNotOptimize(samples);
    ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  }
  state.counters["ms"] = ms;
}
BENCHMARK(BM_MakeSounds)->Arg(44100)->Arg(48000)->Unit(benchmark::kMillisecond);

struct MixClock {
  std::atomic<long> calls{0};
  std::atomic<long> bytes{0};
  double firstCpu = 0, lastCpu = 0;
  long bytesAtFirst = 0, bytesAtLast = 0;
};
MixClock g_mix;

void PostMix(void*, Uint8*, int len) {
  const double cpu = ThreadCpuMs();  // the audio thread's own time, sleeps excluded
  if (g_mix.calls == 0) g_mix.firstCpu = cpu, g_mix.bytesAtFirst = g_mix.bytes + len;
  g_mix.bytes += len;
  g_mix.lastCpu = cpu;
  g_mix.bytesAtLast = g_mix.bytes;
  ++g_mix.calls;
}

void BM_MixerPerFrame(benchmark::State& state) {
  setenv("SDL_AUDIODRIVER", "disk", 0);
  setenv("SDL_DISKAUDIOFILE", "/dev/null", 0);
  platform::SdlAudio audio([](const std::string& line) { std::cerr << line << '\n'; });
  if (!audio.Start()) {
    state.SkipWithError("no audio output");
    return;
  }
  int rate = 0, channels = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&rate, &format, &channels);
  const double bytesPerSecond = double(rate) * channels * SDL_AUDIO_BITSIZE(format) / 8;
  for (auto _ : state) {
    g_mix.calls = 0;
    g_mix.bytes = 0;
    Mix_SetPostMix(&PostMix, nullptr);
    audio.StartMusic(1.0f);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    int k = 0;
    while (std::chrono::steady_clock::now() < end) {
      audio.PlayEffect(engine::Sound::Merge, 2 + (k % 8), 0.36f);
      audio.PlayEffect(engine::Sound::CoinTick, 0, 0.16f);
      audio.PlayEffect(engine::Sound::Work, 0, 0.1f);
      ++k;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    Mix_SetPostMix(nullptr, nullptr);
    audio.StopMusic(0);
  }
  const double seconds = (g_mix.bytesAtLast - g_mix.bytesAtFirst) / bytesPerSecond;
  state.counters["rate"] = rate;
  state.counters["mixed_s"] = seconds;
  state.counters["synth_ms"] = audio.synthMilliseconds();
  state.counters["mix_ms_per_frame"] = seconds > 0 ? (g_mix.lastCpu - g_mix.firstCpu) / (seconds * 60.0) : 0;
}
BENCHMARK(BM_MixerPerFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
