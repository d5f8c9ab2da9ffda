// A whole game on the default level, played through the driver as a QA script would: buy knights,
// merge two, walk knights next to every target by drag and drop, collect every pile, beat the dragon,
// open the chest and see the win panel.
#include <gtest/gtest.h>

#include <set>

#include "DriverFixture.h"
#include "board/LevelFile.h"

using nlohmann::json;

namespace {

class ScriptedGame : public DriverFixture {
 protected:
  LevelFile level = LoadLevelFile(DefaultLevelPath());

  const json* CellOf(const json& s, int index) {
    for (const auto& c : s["cells"])
      if (c["index"] == index) return &c;
    return nullptr;
  }

  void Drag(int from, int to) {
    SendOk({{"cmd", "pointer"}, {"cell", from}, {"down", true}});
    Frames(2);
    SendOk({{"cmd", "pointer"}, {"cell", to}});
    Frames(3);
    SendOk({{"cmd", "pointer"}, {"cell", to}, {"down", false}});
    Frames(2);
  }

  // Taps every pile lying on the board; returns how many were tapped.
  int CollectPiles(const json& s) {
    int n = 0;
    for (const auto& p : s["pickups"]) {
      if (p["kind"] == "CHEST") continue;
      SendOk({{"cmd", "tap"}, {"world", p["position"]}});
      ++n;
    }
    return n;
  }

  // Moves one idle knight onto a free cell next to a target that nobody works on.
  bool SendHelp(const json& s) {
    std::set<int> busyCells;
    for (const auto& t : s["targets"])
      if (t["workers"].get<int>() > 0 && !t["cell"].is_null()) busyCells.insert(t["cell"].get<int>());
    for (const auto& t : s["targets"]) {
      if (t["kind"] == "mill" || t["cell"].is_null()) continue;
      if (t["state"] == "DIE" || t["state"] == "MINED") continue;
      const int cell = t["cell"];
      if (busyCells.count(cell)) continue;
      std::vector<int> around = level.cells[cell].neighbours;
      if (t["kind"] == "gate")
        for (int side : {cell - 1, cell + 1})
          for (int n : level.cells[side].neighbours) around.push_back(n);
      for (int n : around) {
        const json* c = CellOf(s, n);
        if (!c || (*c)["type"] != "ACTIVE" || (*c)["item"] != "NONE") continue;
        for (const auto& k : s["knights"]) {
          if (k["state"] != "IDLE" || k["cell"].is_null()) continue;
          Drag(k["cell"], n);
          return true;
        }
      }
    }
    return false;
  }
};

TEST_F(ScriptedGame, FromFirstKnightToTheWinPanel) {
  SendOk({{"cmd", "prefs"}, {"set", {{"key", "m_Coins"}, {"int", 5'000'000}}}});
  LaunchGame();
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(SendOk({{"cmd", "click"}, {"button", "ZereriBuyBTN"}})["clicked"].get<bool>()) << i;
    Frames(1);
  }
  Run(6.0);
  json s = State();
  ASSERT_EQ(s["knights"].size(), 4u);
  for (const auto& k : s["knights"]) EXPECT_EQ(k["power"], 1);

  // two knights of power 1 merge into one of power 2
  const int a = s["knights"][0]["cell"], b = s["knights"][1]["cell"];
  Drag(a, b);
  Frames(5);
  s = State();
  ASSERT_EQ(s["knights"].size(), 3u);
  int strongest = 0;
  for (const auto& k : s["knights"]) strongest = std::max(strongest, k["power"].get<int>());
  EXPECT_EQ(strongest, 2);
  EXPECT_EQ((*CellOf(s, a))["item"], "NONE");

  // fill the board up to the limit
  while (State()["knights"].size() < static_cast<size_t>(level.maxKnights)) {
    ASSERT_TRUE(SendOk({{"cmd", "click"}, {"button", "ZereriBuyBTN"}})["clicked"].get<bool>());
    Frames(1);
  }
  Run(8.0);

  int coinsCollected = 0;
  bool won = false;
  for (int round = 0; round < 400 && !won; ++round) {
    s = State();
    if (s["gameState"] == "WIN") won = true;
    coinsCollected += CollectPiles(s);
    SendHelp(s);
    Run(5.0);
  }
  ASSERT_TRUE(won) << "the dragon still stands";
  Run(1.0);
  s = State();
  for (const auto& t : s["targets"]) EXPECT_NE(t["kind"], "egg") << "an egg survived the win";
  EXPECT_GT(coinsCollected, 0);

  const json* chest = nullptr;
  for (const auto& p : s["pickups"])
    if (p["kind"] == "CHEST") chest = &p;
  ASSERT_NE(chest, nullptr) << "no victory chest on the board";
  EXPECT_EQ((*chest)["coins"], 100);
  EXPECT_EQ((*chest)["gems"], 10);
  const int gemsBefore = s["gems"];
  Run(2.0);
  SendOk({{"cmd", "tap"}, {"world", (*chest)["position"]}});
  Run(4.0);
  s = State();
  EXPECT_EQ(s["hud"]["panel"], "win");
  EXPECT_EQ(s["gems"].get<int>(), gemsBefore + 10);
}

}  // namespace
