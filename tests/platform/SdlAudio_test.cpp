// The mixer's real output, written by SDL's disk driver to a file and read back sample by sample:
// without a device one log line and sound as soon as one appears; pausing writes silence; and the
// game in its window plays the music when "Music" is 1, exact silence with every switch at 0, and
// its effects at the moments the same play makes them through the driver.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "app/Application.h"
#include "app/Driver.h"
#include "platform/SdlAudio.h"

namespace {

namespace fs = std::filesystem;

// What SdlAudio asks for and the disk driver gives unchanged: 48 kHz, 16-bit, two channels.
constexpr int kRate = 48000;
constexpr int kChannels = 2;

std::vector<int16_t> ReadRaw(const fs::path& file, size_t fromByte = 0, size_t toByte = SIZE_MAX) {
  std::ifstream in(file, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  toByte = std::min(toByte, bytes.size());
  std::vector<int16_t> out;
  for (size_t i = fromByte; i + 1 < toByte; i += 2) {
    int16_t v;
    std::memcpy(&v, &bytes[i], 2);
    out.push_back(v);
  }
  return out;
}

int Peak(const std::vector<int16_t>& s, double from, double to) {  // seconds
  int p = 0;
  const size_t a = size_t(from * kRate) * kChannels, b = std::min(s.size(), size_t(to * kRate) * kChannels);
  for (size_t i = a; i < b; ++i) p = std::max(p, std::abs(int(s[i])));
  return p;
}

double Seconds(const std::vector<int16_t>& s) { return double(s.size()) / (kRate * kChannels); }

// The starts of bursts: moments where sound begins after at least `quiet` seconds without any.
std::vector<double> Bursts(const std::vector<double>& soundAt, double quiet) {
  std::vector<double> out;
  double last = -1e9;
  for (double t : soundAt) {
    if (t - last >= quiet) out.push_back(t);
    last = t;
  }
  return out;
}

std::vector<double> Audible(const std::vector<int16_t>& s, int threshold) {
  std::vector<double> out;
  for (size_t i = 0; i < s.size(); i += kChannels)
    if (std::abs(int(s[i])) > threshold) out.push_back(double(i / kChannels) / kRate);
  return out;
}

class SdlAudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("CELLKEEP_QUIET", "1", 1);
    std::random_device rd;
    dir_ = fs::temp_directory_path() / ("cellkeep-audio-" + std::to_string(rd()));
    fs::create_directories(dir_ / "data");
  }
  void TearDown() override {
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  void Store(const std::vector<std::pair<std::string, int>>& values) {
    AppOptions o;
    o.dataDir = dir_ / "data";
    Application app(o);
    for (const auto& [k, v] : values) app.prefs().SetInt(k, v);
  }

  // The game in its window for `after` game seconds, its sound into out.raw; the samples.
  std::vector<int16_t> Play(double after) {
    const fs::path raw = dir_ / "out.raw";
    std::string cmd = std::string(CELLKEEP_BINARY) + " --data-dir '" + (dir_ / "data").string() + "' --screenshot '" + (dir_ / "shot.png").string() +
                      "' --after " + std::to_string(after);
    const bool display = std::getenv("DISPLAY") && *std::getenv("DISPLAY");
    if (!display) {
      if (std::system("command -v xvfb-run >/dev/null 2>&1") == 0) cmd = "xvfb-run -a -s '-screen 0 540x960x24' " + cmd;
      else cmd = "SDL_VIDEODRIVER=offscreen " + cmd;
    }
    cmd = "CELLKEEP_QUIET=1 SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE='" + raw.string() + "' " + cmd;
    EXPECT_EQ(std::system((cmd + " >/dev/null 2>&1").c_str()), 0) << cmd;
    return ReadRaw(raw);
  }

  fs::path dir_;
};

TEST_F(SdlAudioTest, WithoutADeviceOneLineThenSoundWhenOneAppearsAndSilenceWhilePaused) {
  const fs::path raw = dir_ / "later" / "out.raw";  // its folder is not there yet: no device
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);
  std::vector<std::string> lines;
  size_t pausedFrom = 0, pausedTo = 0;
  {
    platform::SdlAudio audio([&](const std::string& l) { lines.push_back(l); });
    EXPECT_FALSE(audio.Start());
    audio.StartMusic(1.0f);  // the game wants its loop before there is anything to play it
    for (int i = 0; i < 5; ++i) audio.Pump();
    EXPECT_FALSE(audio.open());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("no output device"), std::string::npos) << lines[0];

    fs::create_directories(raw.parent_path());
    SDL_Event added{};
    added.type = SDL_AUDIODEVICEADDED;
    SDL_PushEvent(&added);
    audio.Pump();
    ASSERT_TRUE(audio.open());
    EXPECT_EQ(audio.rate(), kRate);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[1].find("open"), std::string::npos) << lines[1];

    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    audio.Pause(true);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    pausedFrom = fs::file_size(raw);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    pausedTo = fs::file_size(raw);
    audio.Resume();
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
  }  // closing writes out what the file still buffers
  SDL_QuitSubSystem(SDL_INIT_EVENTS);

  const auto all = ReadRaw(raw);
  ASSERT_GT(Seconds(all), 1.0);
  // (the device runs from its opening; the loop joins it once its sounds are made)
  EXPECT_GT(Peak(ReadRaw(raw, 0, pausedFrom), 0, 10), 1000) << "the loop the game wanted plays once the device opens";
  // the file trails the mixer by a buffer or two; well inside the pause nothing but zeros
  constexpr size_t kSlack = 16384;
  ASSERT_GT(pausedTo, pausedFrom + 2 * kSlack);
  const auto paused = ReadRaw(raw, pausedFrom + kSlack, pausedTo - kSlack);
  EXPECT_EQ(Peak(paused, 0, 10), 0);
  const auto resumed = ReadRaw(raw, pausedTo + 2 * kSlack);
  EXPECT_GT(Peak(resumed, 0, 10), 1000) << "the loop goes on after the resume";
}

// A headset pulled mid-play: the mixer lets its device go and opens what is there now, the loop again.
TEST_F(SdlAudioTest, ARemovedDeviceIsLetGoAndTheNextOneTaken) {
  const fs::path raw = dir_ / "out.raw";
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);
  std::vector<std::string> lines;
  {
    platform::SdlAudio audio([&](const std::string& l) { lines.push_back(l); });
    ASSERT_TRUE(audio.Start());
    audio.StartMusic(1.0f);
    audio.Pump();
    EXPECT_TRUE(lines.empty()) << "an open device is not worth a line";
    SDL_Event removed{};
    removed.type = SDL_AUDIODEVICEREMOVED;
    removed.adevice.which = 2;
    SDL_PushEvent(&removed);
    audio.Pump();
    EXPECT_TRUE(audio.open());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("lost"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("open"), std::string::npos) << lines[1];
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    audio.Pump();
    EXPECT_EQ(lines.size(), 2u);
  }
  SDL_QuitSubSystem(SDL_INIT_EVENTS);
  // the disk driver starts its file afresh with the new device: what it holds is the loop again
  EXPECT_GT(Peak(ReadRaw(raw), 0, 10), 1000);
}

TEST_F(SdlAudioTest, TheWindowPlaysMusicWhenMusicIsOnWithoutClipping) {
  const auto s = Play(5.0);
  ASSERT_GT(Seconds(s), 4.0);
  EXPECT_EQ(Peak(s, 0, 1.5), 0) << "the boot scene is silent";
  // the loop comes in with the board (2 s of game time; a slow first frame only delays it) and then
  // sounds all through the play, every half second of it, until the quit halts it. The file goes on
  // in silence while the game quits (long on a loaded machine), so the play ends at the last sound;
  // the 3 game seconds of the board take at least 3 s of the file, as game time never runs ahead.
  const auto loud = Audible(s, 1500);
  ASSERT_FALSE(loud.empty());
  const double from = loud.front(), to = loud.back();
  EXPECT_GE(from, 1.9);
  EXPECT_GE(to - from, 2.5) << "the loop plays on to the quit";
  for (double t = from; t + 0.5 <= to; t += 0.5) EXPECT_GT(Peak(s, t, t + 0.5), 1500) << "at " << t << " s";
  EXPECT_LT(Peak(s, 0, 1e9), 32767) << "clipped";
}

TEST_F(SdlAudioTest, TheWindowIsExactlySilentWithEverySwitchOff) {
  Store({{"Music", 0}, {"Sound", 0}, {"Vibrate", 0}});
  const auto s = Play(5.0);
  ASSERT_GT(Seconds(s), 4.0);
  EXPECT_EQ(Peak(s, 0, 1e9), 0);
}

// Music off, sound on: the home's coins count in at the same moments as in the driver's play of the
// same fresh game, burst for burst.
TEST_F(SdlAudioTest, TheWindowsEffectsComeWhenTheDriversPlayMakesThem) {
  std::vector<double> predicted;
  {
    AppOptions o;
    o.dataDir = dir_ / "drive";
    Driver driver(o);
    driver.Handle(R"({"cmd":"launch"})");
    driver.Handle(R"({"cmd":"events"})");
    for (int f = 0; f < 60 * 7; ++f) {
      const double t = driver.Handle(R"({"cmd":"frames","n":1})")["time"];
      const nlohmann::json answer = driver.Handle(R"({"cmd":"events"})");
      for (const auto& e : answer["events"])
        if (e["package"] == "audio" && e["params"]["channel"] == "sound") predicted.push_back(t);
    }
  }
  const auto expected = Bursts(predicted, 0.4);
  ASSERT_GE(expected.size(), 3u) << "the home pays about once a second";

  Store({{"Music", 0}});
  const auto s = Play(7.0);
  const auto heard = Bursts(Audible(s, 200), 0.4);
  ASSERT_GE(heard.size(), 3u);
  // the first burst: nothing sounds before the game makes its first sound
  // The file runs from the device's opening, the game's clock from its first frame, and a frame slower
  // than 0.1 s counts only 0.1 s of game time: the game's sounds can land late in the file, never early.
  EXPECT_GE(heard[0], expected[0] - 0.3);
  EXPECT_LE(heard[0], expected[0] + 2.0);
  // then the same rhythm, burst for burst, as far as the window played
  for (size_t i = 1; i < std::min(heard.size(), expected.size()); ++i)
    EXPECT_NEAR(heard[i] - heard[i - 1], expected[i] - expected[i - 1], 0.35) << "burst " << i;
}

}  // namespace
