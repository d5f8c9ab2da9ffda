// The wallet through whole play: egg piles paid in full even across a quit mid-count, a mill worked
// off, activated, collected, upgraded and automated, the home upgraded, and the victory chest.
#include "QaPlay.h"
#include "board/LevelFile.h"

namespace {

class QaEconomy : public QaPlay {
 protected:
  // Six knights on the default level, rich enough for every upgrade.
  void StartRich() {
    SendOk({{"cmd", "prefs"}, {"set", {{"key", "m_Coins"}, {"int", 5'000'000}}}});
    LaunchGame();
    for (int i = 0; i < 6; ++i) {
      ASSERT_TRUE(Click("ZereriBuyBTN"));
      Frames(1);
    }
    Run(6.0);
  }
  // Drags idle knights next to the locked mills until both are worked off.
  void WorkOffTheMills(const std::vector<std::vector<int>>& neighbours) {
    for (int round = 0; round < 80; ++round) {
      json s = State();
      bool locked = false;
      for (const auto& m : s["mills"]) {
        if (m["state"] != "PROGRESS") continue;
        locked = true;
        for (int c : m["cells"])
          for (int n : neighbours[c]) {
            const json* cell = CellOf(s, n);
            if (!cell || (*cell)["type"] != "ACTIVE" || (*cell)["item"] != "NONE") continue;
            for (const auto& k : s["knights"])
              if (k["state"] == "IDLE" && !k["cell"].is_null()) {
                Drag(k["cell"], {{"cell", n}});
                goto next;
              }
          }
      }
      if (!locked) return;
    next:
      Run(2.0);
    }
    FAIL() << "the mills were never worked off";
  }
};

TEST_F(QaEconomy, QuitDuringTheCountKeepsTheWholeReward) {
  for (double wait : {0.0, 0.3, 1.0}) {
    SCOPED_TRACE(wait);
    TearDown();
    SetUp();
    const std::string level = WriteSmallLevel();
    driver(level);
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
    ASSERT_FALSE(pile.is_null()) << "the egg never paid";
    EXPECT_EQ(pile["coins"], 50) << "the first egg pays 50";
    const int before = s["coins"];
    TapPile(pile);
    if (wait > 0) Run(wait);
    ASSERT_LT(State()["coins"].get<int>(), before + 50) << "the count was already over";
    Restart();
    s = State();
    for (const auto& p : s["pickups"]) EXPECT_NE(p["kind"], "COINS") << "the collected pile came back";
    // the home may have paid a coin or a few meanwhile, never the reward's share
    EXPECT_GE(s["coins"].get<int>(), before + 50);
    EXPECT_LT(s["coins"].get<int>(), before + 50 + 16);
  }
}

TEST_F(QaEconomy, MillsAndHomeEarnUpgradeAndAutomate) {
  const LevelFile level = LoadLevelFile(DefaultLevelPath());
  std::vector<std::vector<int>> neighbours;
  for (const auto& c : level.cells) neighbours.push_back(c.neighbours);
  StartRich();
  WorkOffTheMills(neighbours);
  json s = State();
  ASSERT_EQ(s["mills"][0]["state"], "COMPLETED");
  EXPECT_FALSE(s["mills"][0]["activated"]);

  EXPECT_TRUE(Click("Mill0/ActivateBTN"));
  EXPECT_FALSE(Click("Mill0/CoinsBTN")) << "collect offered before the bar is full";
  Run(11.0);
  s = State();
  ASSERT_EQ(s["mills"][0]["fill"], 1.0);
  const int yield = s["mills"][0]["yield"];
  const int upgradeCost = s["mills"][0]["upgradeCost"];

  // upgrade: pays its price, doubles the yield and the next price
  int coins = s["coins"];
  EXPECT_TRUE(Click("Mill0/UpdateCoinBTN"));
  Frames(1);
  s = State();
  EXPECT_EQ(s["mills"][0]["yield"], 2 * yield);
  EXPECT_EQ(s["mills"][0]["upgradeCost"], 2 * upgradeCost);
  EXPECT_LE(s["coins"].get<int>(), coins - upgradeCost + 16);

  // automation: 5 gems from the automate dialog
  const int gems = s["gems"];
  ASSERT_GE(gems, 5);
  EXPECT_TRUE(Click("Mill0/AutomationBTN"));
  Frames(1);
  EXPECT_EQ(State()["hud"]["dialog"], "automate");
  EXPECT_TRUE(Click("AutomateBTN"));
  Frames(1);
  s = State();
  EXPECT_EQ(s["gems"], gems - 5);
  EXPECT_TRUE(s["mills"][0]["automated"]);
  EXPECT_EQ(s["hud"]["dialog"], "none");

  // the home upgrade takes its price and raises the yield
  const int homeCost = s["home"]["upgradeCost"], homeYield = s["home"]["yield"];
  coins = s["coins"];
  EXPECT_TRUE(Click("HomeUpgradeBTN"));
  Frames(1);
  s = State();
  EXPECT_GT(s["home"]["yield"].get<int>(), homeYield);
  EXPECT_GT(s["home"]["upgradeCost"].get<int>(), homeCost);
  EXPECT_LE(s["coins"].get<int>(), coins - homeCost + 16);

  // what was bought stays bought: a restart shows the panel unactivated, yet automated, with the
  // home's and the mill's prices and yields as they were
  const json before = s;
  Restart();
  s = State();
  EXPECT_EQ(s["mills"][0]["state"], "COMPLETED");
  EXPECT_FALSE(s["mills"][0]["activated"]);
  EXPECT_TRUE(s["mills"][0]["automated"]);
  EXPECT_EQ(s["mills"][0]["yield"], before["mills"][0]["yield"]);
  EXPECT_EQ(s["mills"][0]["upgradeCost"], before["mills"][0]["upgradeCost"]);
  EXPECT_EQ(s["home"]["yield"], before["home"]["yield"]);
  EXPECT_EQ(s["home"]["upgradeCost"], before["home"]["upgradeCost"]);
  EXPECT_EQ(s["knightCost"], before["knightCost"]);
  EXPECT_EQ(s["gems"], gems - 5);
}

TEST_F(QaEconomy, SmallLevelEndsWithTheChestAndTheWinPanel) {
  driver(WriteSmallLevel());
  json s = PlaySmallLevelToTheWin();
  ASSERT_EQ(s["gameState"], "WIN");
  for (const auto& t : s["targets"]) EXPECT_NE(t["kind"], "egg");
  json chest;
  for (const auto& p : s["pickups"])
    if (p["kind"] == "CHEST") chest = p;
  ASSERT_FALSE(chest.is_null());
  Run(1.5);  // the chest's contents are attached after half a second
  const int gems = State()["gems"];
  ASSERT_TRUE(TapChest(chest));
  Run(5.0);
  s = State();
  EXPECT_EQ(s["hud"]["panel"], "win");
  EXPECT_EQ(s["gems"], gems + 10);
}

}  // namespace
