// What a player hears and feels, through the driver's recorder: a merge answers with its sound and
// pulse, each settings switch silences its own part at start and at once, the counting ticks keep
// under the cap, the music fades at the win, and nothing starts while the application is paused.
#include <map>

#include "QaPlay.h"
#include "board/LevelFile.h"

namespace {

using json = nlohmann::json;

struct Heard {
  double time;
  std::string package, name;
  json params;
};

class QaAudio : public QaPlay {
 protected:
  // Sounds and pulses since the last take, stamped with the game time of the answer.
  std::vector<Heard> Take(double time = 0) {
    std::vector<Heard> out;
    const json answer = SendOk({{"cmd", "events"}});
    for (const auto& e : answer["events"])
      if (e["package"] == "audio" || e["package"] == "haptics") out.push_back({time, e["package"], e["name"], e["params"]});
    return out;
  }
  // Steps one frame at a time, so each sound carries the time it started.
  std::vector<Heard> Listen(double seconds) {
    std::vector<Heard> out;
    const double end = State()["time"].get<double>() + seconds;
    for (double t = 0; t + 1e-6 < end;) {
      t = SendOk({{"cmd", "frames"}, {"n", 1}})["time"];
      for (auto& h : Take(t)) out.push_back(std::move(h));
    }
    return out;
  }
  static int Count(const std::vector<Heard>& heard, const std::string& package, const std::string& name) {
    int n = 0;
    for (const auto& h : heard) n += h.package == package && h.name == name;
    return n;
  }
  static int Channel(const std::vector<Heard>& heard, const std::string& channel) {
    int n = 0;
    for (const auto& h : heard) n += h.package == "audio" && h.params["channel"] == channel;
    return n;
  }
  void SetPref(const std::string& key, int value) {
    SendOk({{"cmd", "prefs"}, {"set", {{"key", key}, {"int", value}}}});
  }
  json AudioState() { return State()["audio"]; }
};

// The switches as stored before the start: anything but 0 is on.
TEST_F(QaAudio, AMergeAnswersWithItsSoundAndPulseAsTheSwitchesAllow) {
  struct Case {
    int sound, vibrate;  // -1: never stored
  };
  for (const Case c : {Case{-1, -1}, Case{0, 1}, Case{1, 0}, Case{7, 3}}) {
    SCOPED_TRACE("Sound " + std::to_string(c.sound) + " Vibrate " + std::to_string(c.vibrate));
    if (driver_) SendOk({{"cmd", "quit"}});
    driver_.reset();
    std::filesystem::remove_all(dataDir_);
    std::filesystem::create_directories(dataDir_);
    Take();  // what earlier drivers in this process left
    SetPref("m_Coins", 100000);
    if (c.sound >= 0) SetPref("Sound", c.sound);
    if (c.vibrate >= 0) SetPref("Vibrate", c.vibrate);
    LaunchGame();
    for (int i = 0; i < 2; ++i) {
      ASSERT_TRUE(Click("ZereriBuyBTN"));
      Frames(1);
    }
    Run(6.0);
    json s = State();
    ASSERT_EQ(s["knights"].size(), 2u);
    Drag(s["knights"][0]["cell"], {{"cell", s["knights"][1]["cell"]}});
    Frames(5);
    ASSERT_EQ(State()["knights"].size(), 1u);
    const auto heard = Take();

    const bool sound = c.sound != 0, vibrate = c.vibrate != 0;
    EXPECT_EQ(Count(heard, "audio", "music"), 1);  // "Music" was left on
    for (const char* name : {"purchase", "arrive", "pickup", "merge"})
      EXPECT_EQ(Count(heard, "audio", name) > 0, sound) << name;
    if (!sound) {
      EXPECT_EQ(Channel(heard, "sound"), 0);
    }
    EXPECT_EQ(Count(heard, "audio", "tap"), 0) << "the buy button has its own sound";
    EXPECT_EQ(Count(heard, "haptics", "merge"), vibrate ? 1 : 0);
    for (const auto& h : heard) {
      if (h.name == "music") {
        EXPECT_EQ(h.params, json({{"channel", "music"}, {"volume", 0.2}}));
      }
      if (h.name == "merge" && h.package == "audio") {
        EXPECT_EQ(h.params, json({{"channel", "sound"}, {"volume", 0.36}}));
      }
    }
    for (const auto& h : heard)
      if (h.package == "haptics") {
        EXPECT_EQ(h.params, json({{"ms", 30}}));
      }
  }
}

TEST_F(QaAudio, TheMusicSwitchStopsAndRestartsTheLoopAndCountsAtStart) {
  // at start: stored 0 silences, a stray 5 plays
  bool running = false;
  for (const auto& [stored, plays] : std::vector<std::pair<int, bool>>{{0, false}, {5, true}, {1, true}}) {
    if (running) SendOk({{"cmd", "quit"}});
    running = true;
    Take();
    SetPref("Music", stored);
    LaunchGame();
    EXPECT_EQ(Count(Take(), "audio", "music"), plays ? 1 : 0) << stored;
    EXPECT_EQ(AudioState()["music"], plays) << stored;
  }
  // mid-play, through the settings dialog: off at once, on again from the loop's start
  ASSERT_TRUE(Click("SettingsBTN"));
  Frames(10);  // a finger's pace: taps closer than the tap's gap are one tap
  Take();
  ASSERT_TRUE(Click("Music"));
  EXPECT_EQ(AudioState()["music"], false);
  Run(2.0);
  auto heard = Take();
  EXPECT_EQ(Count(heard, "audio", "music"), 0);
  EXPECT_EQ(Count(heard, "audio", "tap"), 1) << "the switch itself still taps";
  ASSERT_TRUE(Click("Music"));
  EXPECT_EQ(AudioState()["music"], true);
  EXPECT_EQ(Count(Take(), "audio", "music"), 1);
  // "Sound" off: from its own click on nothing is heard, the click included
  ASSERT_TRUE(Click("Sound"));
  ASSERT_TRUE(Click("CloseBTN"));
  Run(3.0);
  EXPECT_EQ(Channel(Take(), "sound"), 0);
}

// The small level to the win, frame by frame: the ticks of the chest's count, the work on the
// targets and everything else keep under the cap in every second, and the loop fades at the win.
TEST_F(QaAudio, TicksKeepUnderTheCapAndTheMusicFadesAtTheWin) {
  driver(WriteSmallLevel());
  Take();
  LaunchGame();
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(Click("ZereriBuyBTN"));
    Frames(1);
  }
  std::vector<Heard> heard;
  json s;
  for (int round = 0; round < 60; ++round) {
    for (auto& h : Listen(3.0)) heard.push_back(std::move(h));
    s = State();
    if (s["gameState"] == "WIN") break;
  }
  ASSERT_EQ(s["gameState"], "WIN");
  EXPECT_EQ(s["audio"]["music"], false);
  EXPECT_EQ(Count(heard, "audio", "win"), 1);
  EXPECT_EQ(Count(heard, "haptics", "win"), 1);
  EXPECT_GE(Count(heard, "audio", "death"), 2);  // the egg's monster and the dragon
  EXPECT_GE(Count(heard, "audio", "hatch"), 1);
  EXPECT_GE(Count(heard, "audio", "crystal"), 1);
  EXPECT_GT(Count(heard, "audio", "work"), 3);
  EXPECT_EQ(Count(heard, "audio", "music"), 1);

  json chest;
  for (const auto& p : s["pickups"])
    if (p["kind"] == "CHEST") chest = p;
  ASSERT_FALSE(chest.is_null());
  Run(1.5);
  Take();
  ASSERT_TRUE(TapChest(chest));
  for (auto& h : Listen(6.0)) heard.push_back(std::move(h));
  EXPECT_GE(Count(heard, "audio", "chest"), 1);
  EXPECT_GE(Count(heard, "audio", "coin"), 8) << "the chest's coins count audibly";
  EXPECT_GE(Count(heard, "audio", "gem"), 2);  // ten steps in a fifth of a second: a few ticks

  std::map<std::string, std::vector<double>> starts;
  for (const auto& h : heard)
    if (h.package == "audio" && h.time > 0) starts[h.name].push_back(h.time);
  for (const auto& [name, times] : starts)
    for (size_t i = 0; i < times.size(); ++i) {
      size_t inSecond = 0;
      for (size_t j = i; j < times.size() && times[j] < times[i] + 1.0 - 1e-6; ++j) ++inSecond;
      EXPECT_LE(inSecond, 12u) << name << " at " << times[i];
    }

  // after the win the switch does not bring the loop back
  SetPref("Music", 0);
  Frames(2);
  SetPref("Music", 1);
  Run(1.0);
  EXPECT_EQ(Count(Take(), "audio", "music"), 0);
}

// A mill through its life, each step with its own sound instead of the button's tap.
TEST_F(QaAudio, TheMillAnswersItsUnlockCollectUpgradeAndAutomation) {
  const LevelFile level = LoadLevelFile(DefaultLevelPath());
  SetPref("m_Coins", 5'000'000);
  LaunchGame();
  for (int i = 0; i < 6; ++i) {
    ASSERT_TRUE(Click("ZereriBuyBTN"));
    Frames(1);
  }
  Run(6.0);
  Take();
  // idle knights dragged next to the locked mills until both are worked off
  for (int round = 0; round < 80; ++round) {
    const json s = State();
    bool locked = false, moved = false;
    for (const auto& m : s["mills"]) {
      if (m["state"] != "PROGRESS") continue;
      locked = true;
      for (int c : m["cells"])
        for (int n : level.cells[size_t(c)].neighbours) {
          const json* cell = CellOf(s, n);
          if (moved || !cell || (*cell)["type"] != "ACTIVE" || (*cell)["item"] != "NONE") continue;
          for (const auto& k : s["knights"])
            if (!moved && k["state"] == "IDLE" && !k["cell"].is_null()) {
              Drag(k["cell"], {{"cell", n}});
              moved = true;
            }
        }
    }
    if (!locked) break;
    Run(2.0);
  }
  ASSERT_EQ(State()["mills"][0]["state"], "COMPLETED");
  EXPECT_GE(Count(Take(), "audio", "mill"), 1);

  ASSERT_TRUE(Click("Mill0/ActivateBTN"));
  Run(11.0);
  Take();
  ASSERT_TRUE(Click("Mill0/CoinsBTN"));
  Frames(10);
  ASSERT_TRUE(Click("Mill0/UpdateCoinBTN"));
  Frames(10);
  ASSERT_TRUE(Click("HomeUpgradeBTN"));
  Frames(10);
  ASSERT_TRUE(Click("Mill0/AutomationBTN"));
  Frames(10);
  ASSERT_TRUE(Click("AutomateBTN"));
  Frames(10);
  const auto heard = Take();
  EXPECT_EQ(Count(heard, "audio", "cycle"), 1);
  EXPECT_EQ(Count(heard, "audio", "upgrade"), 2);  // the mill's and the home's
  EXPECT_EQ(Count(heard, "audio", "automation"), 1);
  EXPECT_EQ(Count(heard, "audio", "tap"), 1) << "only the button that opens the automate dialog taps";
}

TEST_F(QaAudio, NothingStartsWhilePausedAndSoundComesBackWithTheResume) {
  SetPref("m_Coins", 100000);
  LaunchGame();
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(Click("ZereriBuyBTN"));
    Frames(1);
  }
  Run(8.0);  // they walk in and go to work
  EXPECT_GT(Count(Take(), "audio", "work"), 0);
  SendOk({{"cmd", "pause"}});
  EXPECT_EQ(AudioState(), json({{"music", true}, {"paused", true}}));  // held, not stopped
  Run(3.0);
  EXPECT_TRUE(Take().empty());
  SendOk({{"cmd", "resume"}});
  EXPECT_EQ(AudioState()["paused"], false);
  Run(3.0);
  EXPECT_GT(Count(Take(), "audio", "work"), 0);
}

}  // namespace
