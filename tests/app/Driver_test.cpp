/*
 * Feeds JSON commands to a Driver and checks the answers: bad input, prices, rewards, saving,
 * offline damage, the clock. Most tests run the driver in process; the last two start the built
 * program through a shell and read its output and exit status. The fixture gives a test its own
 * data folder and makes the driver at the first call, so a custom level has to be passed before
 * anything is sent. Saving is tested by quitting and launching again on the same folder, where the
 * store can also be read or changed between runs.
 */
#include "app/Driver.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include <sys/wait.h>

#include "DriverFixture.h"

using nlohmann::json;

namespace {

// A row of six cells: free, egg, free, then the gate's three cells (gate cell 4).
std::string WriteRowLevel(const std::filesystem::path& dir) {
  json cells = json::array();
  const char* items[] = {"NONE", "ENEMY", "NONE", "GATE", "GATE", "GATE"};
  for (int i = 0; i < 6; ++i) {
    json nb = json::array();
    // Neighbours are the cells directly left and right, so cell 0 lists only 1, cell 5 only 4, and
    // cell 3 lists 2 and 4.
    if (i > 0) nb.push_back(i - 1);
    if (i < 5) nb.push_back(i + 1);
    const bool free = std::string(items[i]) == "NONE";
    cells.push_back({{"index", i},
                     {"position", {1.5f * i, 0, 0}},
                     {"neighbours", nb},
                     {"record", {{"GridType", free ? "ACTIVE" : "OCCUPIED"}, {"GridItem", items[i]}}}});
  }
  json level{{"level", 1},
             {"environment", "GRASSLAND1"},
             {"maxKnights", 5},
             {"knightCost", 100},
             {"homeUpgradeCost", 200},
             {"gateCell", 4},
             {"spawnPoint", {0, 0, -3}},
             {"camera", {{"position", {3.5, 12, -8}}, {"lookAt", {3.5, 0, 0}}, {"fovDegrees", 50}}},
             {"cells", cells},
             {"home", {{"position", {-3, 0, -2}}, {"indicatorAnchor", {-3, 2, -2}}}}};
  const auto path = dir / "row.json";
  // The temporary stream closes at the end of this statement, so the file is complete before a
  // driver reads it.
  std::ofstream(path) << level.dump(1);
  return path.string();
}

// The result points into the state passed in, so callers keep that state in a variable while they
// use it. It is null when no cell has the index.
const json* FindCell(const json& state, int index) {
  for (const auto& c : state["cells"])
    if (c["index"] == index) return &c;
  return nullptr;
}

using DriverTest = DriverFixture;

TEST_F(DriverTest, BadLinesGetAnErrorAndChangeNothing) {
  // The two refused launches must leave the driver unlaunched. Otherwise the real launch after the
  // loop would fail as already running.
  const std::vector<std::string> before{
      "not json", "[1,2]", R"({"n": 3})", R"({"cmd": 7})", R"({"cmd": "dance"})",
      R"({"cmd": "frames", "n": 1})",  // not launched yet
      R"({"cmd": "launch", "scene": 5})", R"({"cmd": "launch", "scene": "one"})",
  };
  for (const auto& line : before) {
    // Handle gets the raw text here, because Send dumps a json value and could not produce a
    // malformed line.
    json a = driver().Handle(line);
    // The default is true so that an answer without "ok" fails the check as well.
    EXPECT_FALSE(a.value("ok", true)) << line;
    EXPECT_TRUE(a.contains("error") && a["error"].is_string() && !a["error"].get<std::string>().empty()) << line;
  }
  SendOk({{"cmd", "launch"}, {"scene", 1}});
  Frames(10);
  // Time is noted after ten frames, so a refused command that still advanced the game would show
  // as a difference at the end.
  const double t = State()["time"];
  const std::vector<json> after{
      {{"cmd", "frames"}},
      {{"cmd", "frames"}, {"n", -1}},
      {{"cmd", "frames"}, {"n", 2.5}},
      {{"cmd", "run"}, {"seconds", "long"}},
      {{"cmd", "clock"}, {"set", "yesterday"}},
      {{"cmd", "pointer"}, {"cell", 999}},
      {{"cmd", "pointer"}, {"screen", {1, 2}}, {"cell", 1}},
      {{"cmd", "tap"}, {"world", {1, 2}}},
      {{"cmd", "click"}, {"button", "NoSuchButton"}},
      {{"cmd", "prefs"}, {"set", {{"key", "x"}, {"int", "1"}}}},
      {{"cmd", "launch"}},  // already running
  };
  for (const auto& cmd : after) {
    json a = Send(cmd);
    EXPECT_FALSE(a.value("ok", true)) << cmd.dump();
  }
  EXPECT_DOUBLE_EQ(State()["time"].get<double>(), t);
  // A stored key answers with its kind as a string. Anything else here means the refused set,
  // whose int was the text "1", stored nothing.
  EXPECT_FALSE(SendOk({{"cmd", "prefs"}, {"key", "x"}})["kind"].is_string());
}

TEST_F(DriverTest, FreshStartShowsTheWalletAndStoresEveryCell) {
  SendOk({{"cmd", "launch"}, {"scene", 1}});
  Frames(2);
  json s = State();
  EXPECT_EQ(s["scene"], 1);
  EXPECT_EQ(s["gameState"], "START");
  EXPECT_EQ(s["coins"], 200);
  EXPECT_EQ(s["gems"], 10);
  EXPECT_EQ(s["knightCost"], 100);
  EXPECT_EQ(s["maxKnights"], 12);
  EXPECT_EQ(s["hud"]["coins"], "200");
  const size_t cells = s["cells"].size();
  ASSERT_GT(cells, 0u);
  Run(2.2);
  for (size_t k = 0; k < cells; ++k) {
    // Each cell has its own key made of level and position, such as Level_1_0 for the first cell
    // of level 1.
    json p = SendOk({{"cmd", "prefs"}, {"key", "Level_1_" + std::to_string(k)}});
    EXPECT_EQ(p["kind"], "string") << k;
  }
}

TEST_F(DriverTest, BootSceneOpensTheGameAfterTwoSeconds) {
  SendOk({{"cmd", "launch"}});
  Run(1.9);
  EXPECT_EQ(State()["scene"], 0);
  // This brings the total to 2.1 seconds, just past the two-second mark, and the extra frame
  // leaves room for the scene change.
  Run(0.2);
  Frames(1);
  EXPECT_EQ(State()["scene"], 1);
}

TEST_F(DriverTest, KnightsCostOneTwoFourHundred) {
  // Set before the launch, so the game starts with these coins. Three knights cost 100 + 200 + 400
  // = 700, well within 10000.
  SendOk({{"cmd", "prefs"}, {"set", {{"key", "m_Coins"}, {"int", 10000}}}});
  LaunchGame();
  std::vector<int> paid;
  for (int i = 0; i < 3; ++i) {
    const int before = State()["coins"];
    EXPECT_TRUE(SendOk({{"cmd", "click"}, {"button", "ZereriBuyBTN"}})["clicked"].get<bool>());
    Frames(1);
    paid.push_back(before - State()["coins"].get<int>());
  }
  EXPECT_EQ(paid, (std::vector<int>{100, 200, 400}));
  json s = State();
  // The price doubles with each knight bought, so the fourth would cost 800.
  EXPECT_EQ(s["knightCost"], 800);
  EXPECT_EQ(s["hud"]["knightCost"], "800");
  EXPECT_EQ(s["knights"].size(), 3u);
}

TEST_F(DriverTest, EggRewardsGrowInCreationOrder) {
  LaunchGame();
  std::vector<int> rewards;
  const json s = State();
  // The test relies on the state listing targets in creation order. Other kinds are skipped, and
  // the eggs then go up by 25 each.
  for (const auto& t : s["targets"])
    if (t["kind"] == "egg") rewards.push_back(t["reward"]);
  ASSERT_GE(rewards.size(), 3u) << s["targets"].dump();
  EXPECT_EQ(rewards[0], 50);
  EXPECT_EQ(rewards[1], 75);
  EXPECT_EQ(rewards[2], 100);
}

TEST_F(DriverTest, RestartBringsTheBoardBackWithOfflineDamage) {
  const std::string level = WriteRowLevel(dataDir_);
  // The level path counts only when the driver is first made, so this call comes before any
  // command.
  driver(level);
  LaunchGame();
  SendOk({{"cmd", "click"}, {"button", "ZereriBuyBTN"}});
  Run(4.0);  // the knight walks to cell 0 and starts on the egg next to it
  json s = State();
  ASSERT_EQ(s["knights"].size(), 1u);
  EXPECT_EQ(s["knights"][0]["cell"], 0);
  SendOk({{"cmd", "quit"}});
  // The stored value is itself JSON text, so it is parsed a second time. The key is level 1, cell
  // 1, the egg.
  const json stored = json::parse(SendOk({{"cmd", "prefs"}, {"key", "Level_1_1"}})["value"].get<std::string>());
  // EnemyHelth counts damage taken: it is 0 on a reset board and rises while a knight works.
  const float damage = stored["EnemyHelth"];
  const int defend = stored["EnemyPower"];
  // The expected offline damage below is divided by this value.
  ASSERT_GT(defend, 0);
  // The clock moves while the game is not running, which makes these ten seconds time away rather
  // than play.
  SendOk({{"cmd", "clock"}, {"advance", 10}});
  LaunchGame();
  s = State();
  ASSERT_EQ(s["knights"].size(), 1u);
  EXPECT_EQ(s["knights"][0]["cell"], 0);
  const json* egg = FindCell(s, 1);
  ASSERT_NE(egg, nullptr);
  EXPECT_EQ((*egg)["item"], "ENEMY");
  EXPECT_EQ((*egg)["type"], "OCCUPIED");
  // ten seconds away at 10 x power 1 / defend, plus the few frames since launch
  EXPECT_NEAR((*egg)["enemyHelth"].get<float>(), damage + 100.0f / defend, 1.0f);
}

TEST_F(DriverTest, LevelResetRestoresTheLevelDefaults) {
  const std::string level = WriteRowLevel(dataDir_);
  driver(level);
  LaunchGame();
  SendOk({{"cmd", "click"}, {"button", "ZereriBuyBTN"}});
  Run(4.0);
  ASSERT_EQ(State()["knights"].size(), 1u);
  // The reset button is reached through the settings, so they are opened first.
  SendOk({{"cmd", "click"}, {"button", "SettingsBTN"}});
  Frames(1);
  EXPECT_TRUE(SendOk({{"cmd", "click"}, {"button", "ResetBTN"}})["clicked"].get<bool>());
  Frames(3);
  EXPECT_EQ(State()["knights"].size(), 1u);  // the reset only asks
  EXPECT_EQ(State()["hud"]["dialog"], "reset");
  EXPECT_TRUE(SendOk({{"cmd", "click"}, {"button", "ResetConfirmBTN"}})["clicked"].get<bool>());
  Frames(3);
  json s = State();
  EXPECT_EQ(s["knights"].size(), 0u);
  EXPECT_EQ((*FindCell(s, 0))["type"], "ACTIVE");
  EXPECT_EQ((*FindCell(s, 0))["item"], "NONE");
  EXPECT_FLOAT_EQ((*FindCell(s, 1))["enemyHelth"].get<float>(), 0.0f);
  Restart();  // and the store agrees
  EXPECT_EQ(State()["knights"].size(), 0u);
}

// Quitting or pausing in any frame around the boot scene's hand-over keeps the board the player built.
TEST_F(DriverTest, LeavingRightAsTheGameSceneOpensKeepsTheBoard) {
  SendOk({{"cmd", "prefs"}, {"set", {{"key", "m_Coins"}, {"int", 10000}}}});
  LaunchGame();
  for (int i = 0; i < 2; ++i) SendOk({{"cmd", "click"}, {"button", "ZereriBuyBTN"}});
  Run(5.0);
  ASSERT_EQ(State()["knights"].size(), 2u);
  // The range brackets 120 frames, which is two seconds at 60 frames a second, the moment the boot
  // scene opens the game.
  for (int n = 118; n <= 124; ++n) {
    SendOk({{"cmd", "quit"}});
    SendOk({{"cmd", "launch"}, {"scene", 0}});
    Frames(n);
    // Odd counts pause before quitting and even ones quit directly, so both ways of leaving are
    // tried on either side of the change.
    if (n % 2) SendOk({{"cmd", "pause"}});
    SendOk({{"cmd", "quit"}});
    // The board is read back from the store in each round. A board lost once stays lost, so the
    // first failing count is the one to look at.
    LaunchGame();
    EXPECT_EQ(State()["knights"].size(), 2u) << "left after " << n << " frames";
  }
}

TEST_F(DriverTest, ClockCommandSetsAndMovesTheLocalTime) {
  json a = SendOk({{"cmd", "clock"}, {"set", "2026-12-22T10:00:00"}, {"utc_offset_minutes", 60}});
  EXPECT_EQ(a["now"], "2026-12-22T10:00:00");
  EXPECT_EQ(a["utc_offset_minutes"], 60);
  a = SendOk({{"cmd", "clock"}, {"advance", 3600}});
  EXPECT_EQ(a["now"], "2026-12-22T11:00:00");
  a = SendOk({{"cmd", "clock"}, {"advance", -7200}});  // set back
  EXPECT_EQ(a["now"], "2026-12-22T09:00:00");
  // Undoes part of the step back, 09:00 to 11:00, which is the base for the 11:01 expected after a
  // minute of play.
  a = SendOk({{"cmd", "clock"}, {"advance", 7200}});
  LaunchGame();
  Run(60.0);  // the clock moves with game time
  // Advancing by 0 reads the clock without moving it.
  EXPECT_EQ(SendOk({{"cmd", "clock"}, {"advance", 0}})["now"], "2026-12-22T11:01:00");
}

TEST_F(DriverTest, QuitStoresTheQuitMomentAndPrefsWorkBetweenRuns) {
  LaunchGame();
  SendOk({{"cmd", "quit"}});
  EXPECT_EQ(SendOk({{"cmd", "prefs"}, {"key", "sysString"}})["kind"], "string");
  SendOk({{"cmd", "prefs"}, {"set", {{"key", "m_Gems"}, {"int", 77}}}});
  // With the key gone, the next launch falls back to the starting 200 coins.
  SendOk({{"cmd", "prefs"}, {"delete", "m_Coins"}});
  LaunchGame();
  EXPECT_EQ(State()["gems"], 77);
  EXPECT_EQ(State()["coins"], 200);
  EXPECT_FALSE(Send({{"cmd", "frames"}, {"n", 1}}).contains("error"));
}

// The program itself speaks the protocol on standard input and output.
// Numbers no member can hold get an error that names the member; nothing changes and play goes on.
TEST_F(DriverTest, OutOfRangeNumbersAreNamedAndChangeNothing) {
  LaunchGame();
  SendOk({{"cmd", "prefs"}, {"set", {{"key", "m_Coins"}, {"int", 321}}}});
  const double t = State()["time"];
  // 1e400 is beyond a double, 9223372036854775808 is one past the largest signed 64-bit integer,
  // and 1e300 fits a double but not a float. 3e38 still fits a float, but its square does not.
  const struct {
    const char* line;
    // Text the error must contain. An empty one is found in any string, so that case only checks
    // the refusal.
    const char* named;
  } cases[] = {
      {R"({"cmd": "run", "seconds": 1e400})", "\"seconds\": the number 1e400"},
      {R"({"cmd": "clock", "advance": -1e400})", "\"advance\""},
      {R"({"cmd": "pointer", "world": [0, 1e400, 0]})", "\"world[1]\""},
      {R"({"internal error": 1e400})", "\"internal error\""},  // a member named like anything
      {R"({"cmd": "prefs", "set": {"key": "m_Coins", "int": 18446744073709551615}})", "int"},
      {R"({"cmd": "prefs", "set": {"key": "m_Coins", "int": 9223372036854775808}})", "int"},
      {R"({"cmd": "pointer", "screen": [1e300, 5]})", "screen"},
      {R"({"cmd": "tap", "world": [3e38, 3e38, 3e38]})", ""},
  };
  for (const auto& c : cases) {
    // Sent as raw text, since a json value cannot carry 1e400 through a dump.
    const json a = driver().Handle(c.line);
    EXPECT_FALSE(a.value("ok", true)) << c.line;
    EXPECT_NE(a.value("error", "").find(c.named), std::string::npos) << c.line << " -> " << a.dump();
  }
  EXPECT_DOUBLE_EQ(State()["time"].get<double>(), t);
  // Still 321, so neither oversized integer was stored, not even cut down to fit.
  EXPECT_EQ(SendOk({{"cmd", "prefs"}, {"key", "m_Coins"}})["value"], 321);
}

TEST_F(DriverTest, TheProgramAnswersEveryLineInOrder) {
  const auto script = dataDir_ / "script.jsonl";
  // Two bad lines sit among good ones to show that the program answers them and reads on.
  std::ofstream(script) << R"({"cmd": "launch", "scene": 1})" "\n"
                        << "garbage\n"
                        << R"({"cmd": "run", "seconds": 1e400})" "\n"
                        << R"({"cmd": "frames", "n": 5})" "\n"
                        << R"({"cmd": "state"})" "\n"
                        << R"({"cmd": "quit"})" "\n";
  // Error output is dropped, because each line read back must parse as JSON.
  const std::string command = std::string(CELLKEEP_BINARY) + " drive --data-dir '" + dataDir_.string() +
                              "' < '" + script.string() + "' 2>/dev/null";
  FILE* p = popen(command.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buf[4096];
  while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  // Refused lines do not change the exit status; it is still 0.
  EXPECT_EQ(pclose(p), 0);
  std::istringstream lines(out);
  std::vector<json> answers;
  for (std::string line; std::getline(lines, line);) answers.push_back(json::parse(line));
  // Six lines in, six answers out, so an answer's index is that of its line in the script.
  ASSERT_EQ(answers.size(), 6u);
  EXPECT_TRUE(answers[0]["ok"].get<bool>());
  EXPECT_FALSE(answers[1]["ok"].get<bool>());
  EXPECT_FALSE(answers[2]["ok"].get<bool>());
  EXPECT_TRUE(answers[3]["ok"].get<bool>());
  EXPECT_EQ(answers[4]["gameState"], "START");
  EXPECT_TRUE(answers[5]["ok"].get<bool>());
}

// A level file the game cannot hold is refused with status 2 and the member, never by a crash.
TEST_F(DriverTest, ALevelWithAnOutOfRangeNumberIsRefusedWithStatusTwo) {
  // Starting from the default level leaves one altered number as the only reason to refuse it.
  std::ifstream in(DefaultLevelPath());
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  json level = json::parse(text);
  // A json value would not write 1e400 as a number, so a marker string is dumped and then
  // replaced, quotes included, in the text.
  level["spawnPoint"][1] = "@";
  text = level.dump();
  text.replace(text.find("\"@\""), 3, "1e400");
  const auto path = dataDir_ / "far.json";
  std::ofstream(path) << text;
  // The level is tried both with the drive command and with a plain start.
  for (const char* mode : {" drive", ""}) {
    // Empty input keeps the program from waiting for commands, and error output is merged in
    // because the message is searched below.
    const std::string command = std::string(CELLKEEP_BINARY) + mode + " --data-dir '" + dataDir_.string() +
                                "' --level '" + path.string() + "' </dev/null 2>&1";
    FILE* p = popen(command.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    // pclose returns a wait status, so the exit code has to be unpacked from it.
    const int status = pclose(p);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << mode << ": " << status << " " << out;
    EXPECT_NE(out.find("spawnPoint[1]"), std::string::npos) << out;
  }
}

}  // namespace
