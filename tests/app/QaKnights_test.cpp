// Knights under a finger on the default level: a swap of different powers, a drop on a target, a
// drop off the board, and a quit while one is held.
#include <algorithm>

#include "QaPlay.h"
#include "board/LevelFile.h"

namespace {

// Drives knight drags against a running game and checks where each knight ends up. Every test
// starts from the same position, one knight of power 2 and one of power 1, so a knight can be
// found by its power alone, wherever it stands. State() returns a snapshot, so the tests fetch it
// again after each drag or restart before checking.
class QaKnights : public QaPlay {
 protected:
  // Three knights of power 1; the first two merged into one of power 2.
  void BuyThreeAndMergeTwo() {
    SendOk({{"cmd", "prefs"}, {"set", {{"key", "m_Coins"}, {"int", 100000}}}});
    LaunchGame();
    for (int i = 0; i < 3; ++i) {
      ASSERT_TRUE(Click("ZereriBuyBTN"));
      Frames(1);
    }
    Run(6.0);
    json s = State();
    ASSERT_EQ(s["knights"].size(), 3u);
    Drag(s["knights"][0]["cell"], {{"cell", s["knights"][1]["cell"]}});
    Frames(5);
    ASSERT_EQ(State()["knights"].size(), 2u);
  }
  // The result points into s, so s must outlive it and stay unassigned while it is used. With no
  // match it is a null json, and reading a key from that throws instead of yielding null.
  static const json& WithPower(const json& s, int power) {
    for (const auto& k : s["knights"])
      if (k["power"] == power) return k;
    static const json none;
    return none;
  }
};

TEST_F(QaKnights, DifferentPowersSwapCellsAndRecords) {
  BuyThreeAndMergeTwo();
  json s = State();
  const int strong = WithPower(s, 2)["cell"], weak = WithPower(s, 1)["cell"];
  Drag(strong, {{"cell", weak}});
  Run(2.0);
  s = State();
  ASSERT_EQ(s["knights"].size(), 2u) << "a swap must not merge";
  EXPECT_EQ(WithPower(s, 2)["cell"], weak);
  EXPECT_EQ(WithPower(s, 1)["cell"], strong);
  // The swap has to show in the cells' own records as well as in the knights' list.
  EXPECT_EQ((*CellOf(s, weak))["heroPower"], 2);
  EXPECT_EQ((*CellOf(s, strong))["heroPower"], 1);
}

TEST_F(QaKnights, DropOnAnEggWalksNextToItAndWorks) {
  BuyThreeAndMergeTwo();
  const int egg = 10;  // first egg of the default level
  json s = State();
  const int from = WithPower(s, 2)["cell"];
  Drag(from, {{"cell", egg}});
  Run(2.0);
  s = State();
  EXPECT_EQ((*CellOf(s, egg))["item"], "ENEMY") << "the knight took the egg's cell";
  const json& k = WithPower(s, 2);
  ASSERT_FALSE(k["cell"].is_null());
  // Copied by value because the loaded level is a temporary that is gone after this statement.
  const std::vector<int> around = LoadLevelFile(DefaultLevelPath()).cells[egg].neighbours;
  EXPECT_NE(std::find(around.begin(), around.end(), k["cell"].get<int>()), around.end()) << k.dump();
  EXPECT_EQ(k["state"], "WORKING");
}

TEST_F(QaKnights, DropOffTheBoardOrOnTheHudPutsTheKnightBack) {
  BuyThreeAndMergeTwo();
  for (const json& target : {json{{"world", {30, 0, 30}}}, json{{"screen", {270, 930}}}}) {
    SCOPED_TRACE(target.dump());
    json s = State();
    const int from = WithPower(s, 2)["cell"];
    Drag(from, target);
    Run(1.0);
    s = State();
    EXPECT_EQ(WithPower(s, 2)["cell"], from);
    EXPECT_EQ((*CellOf(s, from))["item"], "PLAYER");
    EXPECT_EQ(s["knights"].size(), 2u);
  }
}

TEST_F(QaKnights, QuitWhileHeldKeepsTheKnightOnItsCell) {
  BuyThreeAndMergeTwo();
  json s = State();
  const int from = WithPower(s, 2)["cell"];
  // Press and MoveTo without a Release leave the pointer down, so the restart comes mid-drag,
  // while the knight's cell reads null.
  Press({{"cell", from}});
  MoveTo({{"cell", 20}});
  ASSERT_TRUE(WithPower(State(), 2)["cell"].is_null()) << "the knight is not held";
  Restart();
  s = State();
  ASSERT_EQ(s["knights"].size(), 2u);
  EXPECT_EQ(WithPower(s, 2)["cell"], from);
  EXPECT_EQ((*CellOf(s, from))["item"], "PLAYER");
}

}  // namespace
