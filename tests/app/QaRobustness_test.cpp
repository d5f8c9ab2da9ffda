// Odd orders of commands a script may send: every one is answered, none brings the driver down, and
// the game still plays afterwards.
#include "QaPlay.h"

namespace {

using nlohmann::json;

class QaRobustness : public QaPlay {
 protected:
  // Sends the lines in order; each must be answered (ok or a clean error), then a state must follow.
  void Survives(const std::vector<json>& lines) {
    for (const json& line : lines) {
      const json a = Send(line);
      ASSERT_TRUE(a.contains("ok")) << line.dump() << " -> " << a.dump();
    }
    const json launched = Send({{"cmd", "launch"}, {"scene", 1}});  // refused while running: fine
    (void)launched;
    Frames(3);
    const json s = State();
    EXPECT_EQ(s["scene"], 1);
    EXPECT_EQ(s["gameState"], "START");
  }
};

nlohmann::json Cmd(const std::string& name, nlohmann::json fields = nlohmann::json::object()) {
  fields["cmd"] = name;
  return fields;
}

TEST_F(QaRobustness, OddOrdersAreAnsweredAndPlayGoesOn) {
  const json tapKnight = Cmd("tap", {{"cell", 0}});
  const json press = Cmd("pointer", {{"cell", 0}, {"down", true}});
  const json drag = Cmd("pointer", {{"cell", 12}});
  const json buy = Cmd("click", {{"button", "ZereriBuyBTN"}});
  const json frames = Cmd("frames", {{"n", 5}});
  const json seconds = Cmd("run", {{"seconds", 6.0}});
  const json game = Cmd("launch", {{"scene", 1}});
  const struct Case {
    const char* what;
    std::vector<json> lines;
  } cases[] = {
      {"input before launch", {tapKnight, buy, Cmd("back"), Cmd("pause"), Cmd("state"), game}},
      {"clicks during the boot scene",
       {Cmd("launch"), buy, Cmd("click", {{"button", "SettingsBTN"}}), tapKnight, frames, Cmd("quit")}},
      {"pause twice, resume twice", {game, Cmd("pause"), Cmd("pause"), frames, Cmd("resume"), Cmd("resume"),
                                     frames, Cmd("quit")}},
      {"quit while a knight is held", {game, buy, seconds, press, frames, drag, frames, Cmd("quit")}},
      {"reset while a knight is held",
       {game, buy, seconds, press, frames, drag, Cmd("click", {{"button", "SettingsBTN"}}), frames,
        Cmd("click", {{"button", "ResetBTN"}}), frames, Cmd("pointer", {{"cell", 3}, {"down", false}}), frames,
        Cmd("quit")}},
      {"reload and back with a dialog open",
       {game, Cmd("click", {{"button", "SettingsBTN"}}), Cmd("back"), Cmd("click", {{"button", "ReloadBTN"}}),
        Cmd("back"), frames, Cmd("quit")}},
      {"ads before they exist", {game, Cmd("ads", {{"action", "close"}}), Cmd("ads", {{"action", "reward"}}),
                                 Cmd("ads", {{"action", "click"}}), frames, Cmd("quit")}},
      {"clock jumps while paused", {game, Cmd("pause"), Cmd("clock", {{"advance", 3 * 86400}}), Cmd("resume"),
                                    frames, Cmd("quit")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    SendOk({{"cmd", "prefs"}, {"set", {{"key", "m_Coins"}, {"int", 10000}}}});
    Survives(c.lines);
  }
}

// A pile tapped and the level reset while its coins fly: the whole reward still counts, once.
TEST_F(QaRobustness, ResetDuringARewardFlightPaysOnce) {
  driver(WriteSmallLevel());
  LaunchGame();
  for (int i = 0; i < 4; ++i) {
    Click("ZereriBuyBTN");
    Frames(1);
  }
  json s, pile;
  for (int i = 0; i < 200 && pile.is_null(); ++i) {
    Run(0.5);
    s = State();
    for (const auto& p : s["pickups"])
      if (p["kind"] == "COINS") pile = p;
  }
  ASSERT_FALSE(pile.is_null());
  const int before = s["coins"];
  TapPile(pile);
  Frames(5);
  ASSERT_TRUE(Click("SettingsBTN"));
  ASSERT_TRUE(Click("ResetBTN"));
  Run(3.0);
  s = State();
  EXPECT_EQ(s["gameState"], "START");
  const int home = s["home"]["yield"];
  EXPECT_GE(s["coins"].get<int>(), before + pile["coins"].get<int>());
  EXPECT_LE(s["coins"].get<int>(), before + pile["coins"].get<int>() + 4 * home) << "paid more than once";
}

}  // namespace

namespace {

// The chest opened, then the level reset or the scene reloaded before the win panel came up: the
// reset starts the next game on the main panel; the reload comes back to the won board with the win
// panel and no second chest.
TEST_F(QaRobustness, LeavingBeforeTheWinPanelStartsTheNextGameOnTheMainPanel) {
  for (const char* control : {"ResetBTN", "ReloadBTN"}) {
    SCOPED_TRACE(control);
    TearDown();
    SetUp();
    driver(WriteSmallLevel());
    const json won = PlaySmallLevelToTheWin();
    ASSERT_EQ(won["gameState"], "WIN");
    Run(1.5);
    const json s = State();
    json chest;
    for (const auto& p : s["pickups"])
      if (p["kind"] == "CHEST") chest = p;
    ASSERT_FALSE(chest.is_null());
    const int gems = s["gems"];
    for (double y : {0.5, 0.8, 0.3}) {  // a press that reaches the chest, without waiting between
      SendOk({{"cmd", "tap"}, {"world", {chest["position"][0], y, chest["position"][2]}}});
      if (State()["gems"] != gems || State()["pickups"].size() != s["pickups"].size()) break;
    }
    ASSERT_TRUE(Click("SettingsBTN"));
    ASSERT_TRUE(Click(control));
    if (std::string(control) == "ResetBTN") ASSERT_TRUE(Click("ResetConfirmBTN"));  // the reset asks first
    Run(3.0);
    const json after = State();
    const bool reset = std::string(control) == "ResetBTN";
    EXPECT_EQ(after["gameState"], reset ? "START" : "WIN");
    EXPECT_EQ(after["hud"]["panel"], reset ? "main" : "win");
    for (const auto& p : after["pickups"]) EXPECT_NE(p["kind"], "CHEST");
  }
}

}  // namespace
