// Progress a player keeps: a knight held through a scene reload, a won level across a restart until
// "PLAY AGAIN", and the buy button judged by the price a purchase has just doubled.
#include "QaPlay.h"

namespace {

class QaProgress : public QaPlay {};

TEST_F(QaProgress, AKnightHeldThroughASceneReloadIsPutBackAndSaved) {
  driver(WriteSmallLevel());
  LaunchGame();
  ASSERT_TRUE(Click("ZereriBuyBTN"));
  Run(3.0);
  json s = State();
  ASSERT_EQ(KnightsOn(s, 0).size(), 1u);
  Press({{"cell", 0}});
  MoveTo({{"cell", 1}});
  ASSERT_TRUE(State()["knights"][0]["cell"].is_null());  // held
  ASSERT_TRUE(Click("SettingsBTN"));
  ASSERT_TRUE(Click("ReloadBTN"));
  Frames(3);
  for (bool restarted : {false, true}) {
    SCOPED_TRACE(restarted ? "restart" : "reload");
    if (restarted) Restart();
    s = State();
    ASSERT_EQ(s["knights"].size(), 1u);
    EXPECT_EQ(s["knights"][0]["cell"], 0);
    EXPECT_EQ(s["knights"][0]["power"], 1);
    EXPECT_EQ((*CellOf(s, 0))["item"], "PLAYER");
    EXPECT_EQ((*CellOf(s, 0))["type"], "OCCUPIED");
  }
}

// A restart after the dragon's death comes back to the won board: no dragon, the chest waiting where
// it stood until it pays, then the win panel; no second chest, nothing paid twice. "PLAY AGAIN"
// starts the level afresh.
TEST_F(QaProgress, AWonLevelStaysWonUntilPlayAgain) {
  driver(WriteSmallLevel());
  json s = PlaySmallLevelToTheWin();
  ASSERT_EQ(s["gameState"], "WIN");
  auto chestOf = [](const json& state) {
    json chest;
    int chests = 0;
    for (const auto& p : state["pickups"])
      if (p["kind"] == "CHEST") {
        chest = p;
        ++chests;
      }
    EXPECT_LE(chests, 1);
    return chest;
  };
  ASSERT_FALSE(chestOf(s).is_null());
  Restart();  // before the chest was tapped
  Run(1.5);
  s = State();
  EXPECT_EQ(s["gameState"], "WIN");
  EXPECT_EQ(s["hud"]["panel"], "main");
  for (const auto& t : s["targets"]) EXPECT_NE(t["kind"], "gate");
  const json chest = chestOf(s);
  ASSERT_FALSE(chest.is_null());
  const int gems = s["gems"];
  ASSERT_TRUE(TapChest(chest));
  EXPECT_EQ(State()["gems"], gems + 10);
  Run(10.0);  // every coin counted in
  const json won = State();
  ASSERT_EQ(won["hud"]["panel"], "win");
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    Restart();
    Run(5.0);
    s = State();
    EXPECT_EQ(s["gameState"], "WIN");
    EXPECT_EQ(s["hud"]["panel"], "win");
    EXPECT_EQ(s["coins"], won["coins"]);
    EXPECT_EQ(s["gems"], won["gems"]);
    for (const auto& t : s["targets"]) EXPECT_NE(t["kind"], "gate");
    for (const auto& p : s["pickups"]) EXPECT_NE(p["kind"], "CHEST");
  }
  ASSERT_TRUE(Click("ResetBTN"));  // "PLAY AGAIN"
  Run(3.0);
  s = State();
  EXPECT_EQ(s["gameState"], "START");
  EXPECT_EQ(s["hud"]["panel"], "main");
  EXPECT_EQ(s["knightCost"], 10);
  EXPECT_TRUE(s["knights"].empty());
  int gates = 0;
  for (const auto& t : s["targets"]) gates += t["kind"] == "gate";
  EXPECT_EQ(gates, 1);
}

// 30 coins at a price of 10: the purchase leaves 20 against a new price of 20, which the button must
// refuse at once.
TEST_F(QaProgress, TheBuyButtonFollowsTheDoubledPriceAtOnce) {
  driver(WriteSmallLevel());
  SendOk({{"cmd", "prefs"}, {"set", {{"key", "m_Coins"}, {"int", 30}}}});
  LaunchGame();
  ASSERT_TRUE(State()["hud"]["buyInteractable"]);
  ASSERT_TRUE(Click("ZereriBuyBTN"));
  json s = State();
  EXPECT_EQ(s["coins"], 20);
  EXPECT_EQ(s["knightCost"], 20);
  EXPECT_FALSE(s["hud"]["buyInteractable"]);
  EXPECT_FALSE(Click("ZereriBuyBTN"));
}

}  // namespace
