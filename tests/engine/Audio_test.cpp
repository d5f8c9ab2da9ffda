// The audio service between the game and its output: the settings switches, the rate limit, the
// music loop through play, the win and the switch, and pausing with the application.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Prefs.h"
#include "engine/SoundSynth.h"
#include "engine/World.h"

namespace {

using engine::Sound;

// What the output was told, in order: "effect merge", "music on", "music off 2", "pulse 30", "pause 1".
struct FakeOutput : engine::AudioOutput {
  std::vector<std::string> calls;
  void PlayEffect(Sound s, int variant, float) override {
    calls.push_back("effect " + std::string(engine::SoundName(s)) + (variant ? " " + std::to_string(variant) : ""));
  }
  void StartMusic(float) override { calls.push_back("music on"); }
  void StopMusic(float fade) override { calls.push_back("music off " + std::to_string(int(fade * 100))); }
  void Vibrate(Sound s, int ms) override { calls.push_back("pulse " + std::string(engine::SoundName(s)) + " " + std::to_string(ms)); }
  void Pause(bool p) override { calls.push_back(p ? "pause" : "resume"); }
  int Count(const std::string& prefix) const {
    int n = 0;
    for (const auto& c : calls) n += c.rfind(prefix, 0) == 0;
    return n;
  }
  std::vector<std::string> Take() { return std::exchange(calls, {}); }
};

class AudioTest : public ::testing::Test {
 protected:
  AudioTest() : prefs_(std::make_shared<engine::MemoryPrefs>()), audio_(&prefs_), out_(std::make_shared<FakeOutput>()) {
    audio_.setOutput(out_);
  }
  void At(double t) { audio_.Frame(t); }

  std::shared_ptr<engine::Prefs> prefs_;
  engine::Audio audio_;
  std::shared_ptr<FakeOutput> out_;
};

// A stored value other than 0 or 1 (or of the other kind) counts as on, whatever the panel shows.
TEST_F(AudioTest, EachSwitchSilencesOnlyItsOwnPartAndOnlyZeroIsOff) {
  struct Case {
    const char* stored;  // nullptr: absent; "s": a string under the key
    int value;
    bool on;
  };
  const Case cases[] = {{nullptr, 0, true}, {"i", 1, true}, {"i", 0, false}, {"i", 2, true},
                        {"i", -1, true},    {"s", 0, true}};
  for (const char* key : {"Music", "Sound", "Vibrate"}) {
    for (const Case& c : cases) {
      auto prefs = std::make_shared<engine::MemoryPrefs>();
      if (c.stored && c.stored[0] == 'i') prefs->SetInt(key, c.value);
      if (c.stored && c.stored[0] == 's') prefs->SetString(key, "0");
      std::shared_ptr<engine::Prefs> slot = prefs;
      engine::Audio audio(&slot);
      auto out = std::make_shared<FakeOutput>();
      audio.setOutput(out);
      audio.PlayMusic();
      audio.Play(Sound::Merge, 3);
      const std::string what = std::string(key) + " stored " + (c.stored ? c.stored : "none") + " " + std::to_string(c.value);
      const std::string k = key;
      EXPECT_EQ(out->Count("music on") == 1, k == "Music" ? c.on : true) << what;
      EXPECT_EQ(out->Count("effect merge 3") == 1, k == "Sound" ? c.on : true) << what;
      EXPECT_EQ(out->Count("pulse merge 30") == 1, k == "Vibrate" ? c.on : true) << what;
    }
  }
}

TEST_F(AudioTest, SwitchesActAtTheNextRequestOrFrame) {
  At(0);
  audio_.PlayMusic();
  EXPECT_EQ(out_->Take(), std::vector<std::string>{"music on"});
  prefs_->SetInt("Music", 0);
  At(0.1);
  EXPECT_EQ(out_->Take(), std::vector<std::string>{"music off 15"});  // the switch's quick fade
  EXPECT_FALSE(audio_.musicPlaying());
  At(0.2);
  EXPECT_TRUE(out_->Take().empty());
  prefs_->SetInt("Music", 1);
  At(0.3);
  EXPECT_EQ(out_->Take(), std::vector<std::string>{"music on"});  // the loop again from its start

  prefs_->SetInt("Sound", 0);
  prefs_->SetInt("Vibrate", 0);
  audio_.Play(Sound::MonsterDeath);
  EXPECT_TRUE(out_->Take().empty());
  prefs_->SetInt("Vibrate", 1);
  At(0.5);
  audio_.Play(Sound::MonsterDeath);
  EXPECT_EQ(out_->Take(), std::vector<std::string>{"pulse death 60"});
}

// The rate limit is asked first, but only a sound heard takes a place in it: one the switch kept
// silent does not make the next request wait.
TEST_F(AudioTest, ASilencedRequestTakesNoPlaceInTheRateLimit) {
  At(0);
  prefs_->SetInt("Sound", 0);
  audio_.Play(Sound::Work);
  prefs_->SetInt("Sound", 1);
  audio_.Play(Sound::Work);
  audio_.Play(Sound::Work);  // the same instant again: too soon after the one heard
  EXPECT_EQ(out_->Take(), std::vector<std::string>{"effect work"});
  EXPECT_EQ(audio_.requests(), 3u);
}

TEST_F(AudioTest, TheWinFadesTheMusicAndTheSwitchDoesNotBringItBack) {
  At(0);
  audio_.PlayMusic();
  audio_.FadeOutMusic();
  EXPECT_EQ(out_->Take(), (std::vector<std::string>{"music on", "music off 200"}));
  prefs_->SetInt("Music", 0);
  At(1);
  prefs_->SetInt("Music", 1);
  At(2);
  EXPECT_TRUE(out_->Take().empty());
  audio_.PlayMusic();  // the next game
  EXPECT_EQ(out_->Take(), std::vector<std::string>{"music on"});
}

// 50 coin steps a second (one per physics step), and a sound asked for far more often than that.
TEST_F(AudioTest, NoSoundStartsMoreOftenThanTheCapAllows) {
  for (Sound s : {Sound::CoinTick, Sound::Tap, Sound::Work}) {
    engine::Audio audio(&prefs_);
    auto out = std::make_shared<FakeOutput>();
    audio.setOutput(out);
    std::vector<double> starts;
    const double step = s == Sound::CoinTick ? 0.02 : 0.001;
    for (int i = 0; i * step < 5.0; ++i) {
      audio.Frame(i * step);
      const size_t before = out->calls.size();
      audio.Play(s);
      audio.Play(s);  // twice in the same instant: the second is never heard
      if (out->calls.size() > before) starts.push_back(i * step);
      EXPECT_LE(out->calls.size(), before + 1);
    }
    const float gap = engine::Recipe(s).minGap;
    ASSERT_GT(starts.size(), 4u);
    for (size_t i = 1; i < starts.size(); ++i) EXPECT_GE(starts[i] - starts[i - 1], gap - 1e-6) << engine::SoundName(s);
    for (size_t i = 0; i < starts.size(); ++i) {
      size_t inWindow = 0;
      for (size_t j = i; j < starts.size() && starts[j] < starts[i] + 1.0; ++j) ++inWindow;
      EXPECT_LE(inWindow, size_t(engine::Audio::kMaxStartsPerSecond)) << engine::SoundName(s) << " at " << starts[i];
    }
  }
  // the coin ticks still tick: a 50-step count is heard as a run, not as one click
  engine::Audio audio(&prefs_);
  auto out = std::make_shared<FakeOutput>();
  audio.setOutput(out);
  for (int i = 0; i < 50; ++i) {
    audio.Frame(i * 0.02);
    audio.Play(Sound::CoinTick);
  }
  EXPECT_GE(out->Count("effect coin"), 8);
  EXPECT_LE(out->Count("effect coin"), engine::Audio::kMaxStartsPerSecond);
}

TEST_F(AudioTest, PausedNothingStartsAndTheOutputHoldsWhatPlays) {
  At(0);
  audio_.PlayMusic();
  out_->Take();
  audio_.Pause(true);
  audio_.Pause(true);
  At(0.5);
  audio_.Play(Sound::Merge, 4);
  EXPECT_EQ(out_->Take(), std::vector<std::string>{"pause"});
  EXPECT_TRUE(audio_.musicPlaying());  // held, not stopped: it goes on where it was
  audio_.Pause(false);
  At(1);
  audio_.Play(Sound::Merge, 4);
  EXPECT_EQ(out_->Take(), (std::vector<std::string>{"resume", "effect merge 4", "pulse merge 30"}));
}

// The world drives the service: its frame time for the limit, its pause, its quit silencing the loop.
TEST(WorldAudio, TheWorldsPauseAndQuitReachTheOutput) {
  engine::World world;
  auto out = std::make_shared<FakeOutput>();
  world.audio().setOutput(out);
  world.audio().PlayMusic();
  world.Step(1.0f / 60);
  world.Pause(true);
  world.Pause(false);
  world.Quit();
  EXPECT_EQ(out->Take(), (std::vector<std::string>{"music on", "pause", "resume", "music off 0"}));
}

}  // namespace
