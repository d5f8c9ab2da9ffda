// The sounds made in code: none clips, alone or over the music with others, each is made at the
// rate asked for, the merge rises with the power, and the loop joins without a click.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/SoundSynth.h"

namespace {

using engine::Sound;

float Peak(const std::vector<float>& s) {
  float p = 0;
  for (float v : s) p = std::max(p, std::abs(v));
  return p;
}

// Rising zero crossings per second: the pitch of the loudest voice, near enough to compare.
double Crossings(const std::vector<float>& s, int rate, size_t from, size_t to) {
  int n = 0;
  for (size_t i = from + 1; i < to && i < s.size(); ++i) n += s[i - 1] < 0 && s[i] >= 0;
  return n * double(rate) / double(to - from);
}

std::vector<int> Variants(Sound s) {
  if (engine::Recipe(s).semitonesPerStep == 0) return {0};
  std::vector<int> v;
  for (int p = engine::kBaseVariant; p <= engine::kMaxVariant; ++p) v.push_back(p);
  return v;
}

TEST(SoundSynth, NoSoundClipsAloneOrTwoAtOnceOverTheMusic) {
  for (int rate : {22050, 44100, 48000}) {
    const auto music = engine::SynthesizeMusic(rate);
    ASSERT_FALSE(music.empty());
    EXPECT_NEAR(Peak(music), engine::kMusicPeak, 1e-4);
    EXPECT_NEAR(music.size() / double(rate), engine::MusicLoopSeconds(), 1.0 / rate);
    std::vector<float> peaks;
    for (int i = 0; i < engine::kSoundCount; ++i) {
      const auto s = static_cast<Sound>(i);
      ASSERT_EQ(engine::Recipe(s).sound, s) << "the table is out of order at " << i;
      for (int v : Variants(s)) {
        const auto samples = engine::SynthesizeEffect(s, v, rate);
        const std::string what = std::string(engine::SoundName(s)) + " " + std::to_string(v) + " at " + std::to_string(rate);
        ASSERT_GT(samples.size(), size_t(rate / 100)) << what;
        ASSERT_TRUE(std::all_of(samples.begin(), samples.end(), [](float x) { return std::isfinite(x); })) << what;
        const float peak = Peak(samples);
        EXPECT_NEAR(peak, engine::Recipe(s).volume, 1e-4) << what;
        EXPECT_LT(std::abs(samples.back()), 0.01f) << what << ": ends in a click";
        peaks.push_back(peak);
      }
    }
    std::sort(peaks.rbegin(), peaks.rend());
    // the worst case of two loud effects started together over the loop, in 16-bit samples
    const float worst = engine::kMusicPeak + peaks[0] + peaks[1];
    EXPECT_LE(std::lround(worst * 32767), 32767) << "at " << rate;
  }
}

TEST(SoundSynth, EffectsAreMadeAtTheRateAskedAndTheMergeRisesWithThePower) {
  for (int rate : {44100, 48000}) {
    const auto tap = engine::SynthesizeEffect(Sound::Tap, 0, rate);
    const auto tapAt22k = engine::SynthesizeEffect(Sound::Tap, 0, rate / 2);
    EXPECT_NEAR(double(tap.size()) / tapAt22k.size(), 2.0, 0.05);
    double last = 0;
    for (int power = engine::kBaseVariant; power <= engine::kMaxVariant; ++power) {
      const auto m = engine::SynthesizeEffect(Sound::Merge, power, rate);
      const double pitch = Crossings(m, rate, 0, size_t(0.08 * rate));  // the first note
      EXPECT_GT(pitch, last * 1.05) << "power " << power;
      last = pitch;
    }
    // powers past the last one sound as the last one
    EXPECT_EQ(engine::SynthesizeEffect(Sound::Merge, 40, rate), engine::SynthesizeEffect(Sound::Merge, engine::kMaxVariant, rate));
  }
}

TEST(SoundSynth, TheLoopJoinsWithoutAStep) {
  const int rate = 48000;
  const auto music = engine::SynthesizeMusic(rate);
  float steepest = 0;
  for (size_t i = 1; i < music.size(); ++i) steepest = std::max(steepest, std::abs(music[i] - music[i - 1]));
  EXPECT_LE(std::abs(music.front() - music.back()), steepest * 1.01f);
}

}  // namespace
